#pragma once
// The base of every component. The engine calls the steps below; a component overrides those
// it needs. Public fields are set from content through Describe (see Fields.h).
#include <memory>
#include <string>
#include <vector>

#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

namespace foil {

class Engine;
class Fields;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *object; }
    Engine& GetEngine() const;

    // Creation step: once, when the object is first active in the hierarchy.
    virtual void OnCreate() {}
    // Each time the object becomes active in the hierarchy (right after OnCreate the first time).
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Once, before the first per-frame step.
    virtual void OnFirstActive() {}
    // Once per frame while the object is active in the hierarchy.
    virtual void OnFrame() {}
    // When the object is destroyed (at the call, not at the end of the frame).
    virtual void OnDestroy() {}
    // Lists the content fields of this component (its names in JSON).
    virtual void Describe(Fields&) {}

    RoutineHandle StartRoutine(Routine routine);
    // Resumes a kept routine at once (cutting a pending wait short); an ended one stays ended.
    void StartRoutine(const RoutineHandle& handle);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    bool Created() const { return created; }
    bool Started() const { return started; }
    // For an object kept and shown again as a new one: the first-active step runs again before
    // the next per-frame step.
    void StartAgain() { started = false; }

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object = nullptr;
    bool created = false;
    bool started = false;
    bool enabledCalled = false;
    const char* typeName = nullptr;  // typeid(*this).name(), set when attached
    std::vector<std::weak_ptr<RoutineState>> routines;
};

}  // namespace foil
