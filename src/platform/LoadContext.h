#pragma once
// The state of one instantiation: the file being read (for messages and for node templates),
// the object whose component is being read, and the refs waiting for the whole tree to exist.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Assets.h"
#include "platform/LoadFault.h"
#include "platform/SceneObject.h"

namespace foil {

class Resources;

class LoadContext {
public:
    // Sets a ref's target; false when the target lacks what the field needs (its component).
    using RefSetter = std::function<bool(SceneObject*)>;

    // sceneFile: the file's top node is no object; its children are the scene's roots.
    LoadContext(Resources& resources, const Template& tmpl, bool sceneFile = false);

    Resources& GetResources() const { return resources; }
    // The file being read, as messages name it.
    const std::string& Source() const { return tmpl.Source(); }
    // A fault of the file at that JSON location ("/" when empty), reported through the resources
    // (to the log, or to a checker's fault log); into the capture instead when one is set.
    void Error(std::string_view where, std::string_view what);
    void CaptureErrors(std::vector<LoadFault>* faults) { capture = faults; }
    // Captured lines from the mark on are dropped: the reading that found them is done again,
    // and reports them again, in every instance.
    size_t CaptureMark() const { return capture ? capture->size() : 0; }
    void DropCapturedFrom(const size_t mark) {
        if (capture && capture->size() > mark) capture->resize(mark);
    }

    // The object that carries the component being read.
    SceneObject* Owner() const { return owner; }
    void SetOwner(SceneObject* object) { owner = object; }

    // A ref to resolve once the tree exists. The path is written from the file's root.
    void AddRef(std::string path, std::string where, RefSetter set);
    // The same with a path and location that outlive the instantiation (a template's), not copied.
    void AddKeptRef(const std::string& path, const std::string& where, RefSetter set);
    // The path and location of the ref added last.
    const std::string& LastRefPath() const { return refs.back().Path(); }
    const std::string& LastRefWhere() const { return refs.back().Where(); }
    // Resolves every waiting ref against the instantiated roots: one root for a resource, the
    // scene's roots (children of the file's top node) for a scene.
    void ResolveRefs(const std::vector<SceneObject*>& roots);
    size_t PendingRefs() const { return refs.size(); }
    void DropRefs() { refs.clear(); }

    // A node of the same file named by its object path, as a template of its own.
    Template NodeTemplate(std::string_view path, std::string_view where);

private:
    struct PendingRef {
        std::string path;
        std::string where;
        RefSetter set;
        const std::string* keptPath = nullptr;
        const std::string* keptWhere = nullptr;
        const std::string& Path() const { return keptPath ? *keptPath : path; }
        const std::string& Where() const { return keptWhere ? *keptWhere : where; }
    };
    SceneObject* Resolve(const std::string& path, const std::vector<SceneObject*>& roots, const std::string& where);

    Resources& resources;
    const Template& tmpl;
    const bool sceneFile;
    SceneObject* owner = nullptr;
    std::vector<PendingRef> refs;
    std::vector<LoadFault>* capture = nullptr;
};

}  // namespace foil
