#pragma once
// The scene: its root objects, the frame's phases, deferred destroys, routines and tweens.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SceneObject.h"

namespace foil {

class Engine;
class Component;
class TweenRunner;
struct RoutineState;

class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& GetEngine() const { return engine; }
    // True while the scene frees its objects as it goes: a holder of objects lets them go
    // without destroying them.
    bool Closing() const { return closing; }

    // A new, empty, active root object. Components added to it run their creation step at once.
    SceneObject& CreateObject(std::string name);
    // A new object outside the scene (not active in the hierarchy) for building trees; attach it
    // with Attach, which runs the creation steps of its active subtree.
    std::shared_ptr<SceneObject> CreateDetached(std::string name);
    void Attach(const std::shared_ptr<SceneObject>& object, SceneObject* parent, bool keepWorld = false);
    // Attaches detached trees as roots, all of them first, then runs their creation steps in
    // order: a creation step finds every other root of a scene being loaded.
    void AttachRoots(const std::vector<std::shared_ptr<SceneObject>>& objects);

    const std::vector<std::shared_ptr<SceneObject>>& Roots() const { return roots; }
    // Scene-wide lookup by name: the first active object of that name, in hierarchy order.
    SceneObject* Find(std::string_view name) const;
    // A path from a root, "Canvas/TopBar"; finds inactive objects too.
    SceneObject* FindPath(std::string_view path) const;
    // Every component of type T on objects active in the hierarchy, in hierarchy order.
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (const auto& root : roots)
            if (root->ActiveInHierarchy())
                for (T* t : root->GetComponentsInChildren<T>()) out.push_back(t);
        return out;
    }

    // Deactivates the object at once and removes it at the end of the frame.
    void Destroy(SceneObject* object);
    void DestroyAllRoots();

    // Frame phases, in this order, run by Engine::RunFrame.
    void BeginFrame(float deltaSeconds);
    void RunFrameSteps();
    void RunRoutines();
    void RunTweens();
    void EndFrame();

    double Time() const { return time; }
    float DeltaTime() const { return deltaTime; }
    long long FrameCount() const { return frameCount; }
    TweenRunner& Tweens() { return *tweens; }

    // Lifecycle plumbing used by SceneObject.
    void ActivateSubtree(SceneObject& object);
    void DeactivateSubtree(SceneObject& object);
    // Disables the components of objects that were active (collected before the change).
    void DeactivateList(const std::vector<SceneObject*>& objects);
    void RunCreation(Component& component);
    void RegisterRoutine(const std::shared_ptr<RoutineState>& state);

private:
    friend class SceneObject;
    // A list of objects for one lifecycle walk, taken from lists kept between walks (a walk's
    // steps may start another walk, which takes a list of its own).
    class WalkList {
    public:
        explicit WalkList(const Scene& scene);
        ~WalkList();
        WalkList(const WalkList&) = delete;
        WalkList& operator=(const WalkList&) = delete;
        std::vector<SceneObject*>& operator*() { return list; }
        std::vector<SceneObject*>* operator->() { return &list; }

    private:
        const Scene& scene;
        std::vector<SceneObject*>& list;
    };
    mutable std::vector<std::unique_ptr<std::vector<SceneObject*>>> walkLists;
    mutable size_t walkListsInUse = 0;
    std::vector<Component*> frameList;  // the frame's steps, kept between frames

    Engine& engine;
    // Counts the steps that can leave an object no longer active in the hierarchy (switched off,
    // destroyed, moved or taken out), so that a walk over objects that were all active needs to
    // ask each one again only after such a step.
    unsigned long long activityLosses = 0;
    bool closing = false;
    std::vector<std::shared_ptr<SceneObject>> roots;
    std::vector<std::shared_ptr<SceneObject>> pendingDestroy;
    std::vector<std::shared_ptr<RoutineState>> routines;
    std::unique_ptr<TweenRunner> tweens;
    double time = 0;
    float deltaTime = 0;
    long long frameCount = 0;
};

}  // namespace foil
