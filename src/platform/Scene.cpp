#include "platform/Scene.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Recycle.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

namespace foil {

Scene::Scene(Engine& owner) : engine(owner), tweens(std::make_unique<TweenRunner>()) {}

namespace {
// Each list sits behind its own pointer, so adding one for a nested walk does not move the lists
// that outer walks still refer to.
std::vector<SceneObject*>& NextWalkList(std::vector<std::unique_ptr<std::vector<SceneObject*>>>& lists, const size_t inUse) {
    if (inUse == lists.size()) lists.push_back(std::make_unique<std::vector<SceneObject*>>());
    return *lists[inUse];
}
}  // namespace

Scene::WalkList::WalkList(const Scene& owner) : scene(owner), list(NextWalkList(owner.walkLists, owner.walkListsInUse)) {
    ++scene.walkListsInUse;
    list.clear();
}

Scene::WalkList::~WalkList() {
    list.clear();
    --scene.walkListsInUse;
}

Scene::~Scene() {
    closing = true;
    // Routines go before the objects whose components they belong to.
    for (auto& r : routines) r->End();
    routines.clear();
    pendingDestroy.clear();
    roots.clear();
}

SceneObject& Scene::CreateObject(std::string name) {
    auto object = MakeShared<SceneObject>(*this, std::move(name));
    object->isRoot = true;
    roots.push_back(object);
    return *object;
}

std::shared_ptr<SceneObject> Scene::CreateDetached(std::string name) {
    return MakeShared<SceneObject>(*this, std::move(name));
}

void Scene::Attach(const std::shared_ptr<SceneObject>& object, SceneObject* parent, const bool keepWorld) {
    if (!object) return;
    if (!object->parent && !object->isRoot) {
        // A detached tree: place it first, then run the creation steps of its active part.
        // The tree's own values are local ones (anchored positions), kept as they are unless
        // the world position is to be kept.
        const Vec3 world = object->Position();
        object->parent = parent;
        object->isRoot = parent == nullptr;
        (parent ? parent->children : roots).push_back(object);
        // The world position was read before the parent changed; it is applied only now, so that
        // it is set relative to the new parent.
        if (keepWorld) object->SetPosition(world);
        if (object->ActiveInHierarchy()) ActivateSubtree(*object);
        return;
    }
    object->SetParent(parent, keepWorld);
}

SceneObject* Scene::Find(std::string_view name) const {
    // A list kept between lookups: a lookup runs several times a ticket.
    WalkList walk(*this);
    std::vector<SceneObject*>& stack = *walk;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf || o->destroyed) continue;
        if (o->name == name) return o;
        for (auto it = o->children.rbegin(); it != o->children.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

// For "a/b/c" the root named "a" is asked to find "b/c"; without a slash the whole path is the
// root's name. Unlike Find, this also accepts an inactive root. Only the first live root of that
// name is tried, even if the rest of the path is not found below it.
SceneObject* Scene::FindPath(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots) {
        if (root->name != first || root->destroyed) continue;
        if (slash == std::string_view::npos) return root.get();
        return root->Find(path.substr(slash + 1));
    }
    return nullptr;
}

// Both flags are set before their hook runs, so a hook that leads back here does not run twice.
// OnCreate happens once in a component's life, OnEnable once per activation, because
// DeactivateList clears enabledCalled. The active check follows OnCreate since that hook may
// deactivate the object.
void Scene::RunCreation(Component& c) {
    if (!c.created) {
        c.created = true;
        c.OnCreate();
    }
    if (c.object && c.object->ActiveInHierarchy() && !c.enabledCalled) {
        c.enabledCalled = true;
        c.OnEnable();
    }
}

void Scene::ActivateSubtree(SceneObject& object) {
    WalkList walk(*this);
    std::vector<SceneObject*>& list = *walk;
    object.CollectSubtree(list);
    // Components added while these steps run (or objects moved away) are handled on their own.
    // Components are never removed, so those added meanwhile are the ones past the first count.
    // Every object listed is active in the hierarchy until a step switches something off.
    const unsigned long long losses = activityLosses;
    for (SceneObject* o : list) {
        const size_t count = o->components.size();
        for (size_t i = 0; i < count; ++i) {
            if (activityLosses != losses && !o->ActiveInHierarchy()) break;
            RunCreation(*o->components[i]);
        }
    }
}

void Scene::DeactivateList(const std::vector<SceneObject*>& objects) {
    for (SceneObject* o : objects) {
        for (const auto& c : o->components) {
            c->StopAllRoutines();
            // Only a component that had its OnEnable gets OnDisable, which keeps the two paired.
            if (c->enabledCalled) {
                c->enabledCalled = false;
                c->OnDisable();
            }
        }
    }
}

void Scene::DeactivateSubtree(SceneObject& object) {
    WalkList list(*this);
    object.CollectSubtree(*list);
    DeactivateList(*list);
}

void Scene::Destroy(SceneObject* object) {
    if (!object || object->destroyed) return;
    WalkList activeList(*this), allList(*this), stackList(*this);
    std::vector<SceneObject*>& active = *activeList;
    std::vector<SceneObject*>& all = *allList;
    std::vector<SceneObject*>& stack = *stackList;
    if (object->ActiveInHierarchy()) object->CollectSubtree(active);
    stack.push_back(object);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        all.push_back(o);
        for (const auto& child : o->children) stack.push_back(child.get());
    }
    for (SceneObject* o : all) o->destroyed = true;
    ++activityLosses;
    DeactivateList(active);
    for (SceneObject* o : all)
        for (const auto& c : o->components) {
            c->StopAllRoutines();
            c->OnDestroy();
        }
    pendingDestroy.push_back(object->shared_from_this());
}

void Scene::DestroyAllRoots() {
    // Hooks may add roots while this runs; the copy keeps the iteration valid and leaves such new
    // roots alone.
    const auto copy = roots;
    for (const auto& r : copy) Destroy(r.get());
}

void Scene::BeginFrame(const float deltaSeconds) {
    deltaTime = deltaSeconds;
    time += deltaSeconds;
    ++frameCount;
}

void Scene::RunFrameSteps() {
    // The list kept from the last frame (a frame run from within a step makes one of its own).
    std::vector<Component*> list = std::move(frameList);
    list.clear();
    WalkList walk(*this);
    std::vector<SceneObject*>& stack = *walk;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf || o->destroyed) continue;
        for (const auto& c : o->components)
            if (c->created) list.push_back(c.get());
        for (auto it = o->children.rbegin(); it != o->children.rend(); ++it) stack.push_back(it->get());
    }
    // Destroys are deferred to the end of the frame, so these pointers stay valid meanwhile.
    // Every object listed was active in the hierarchy when it was listed; each is asked again
    // only once a step may have switched something off.
    const unsigned long long losses = activityLosses;
    const auto stillActive = [this, losses](const Component& c) {
        return c.object && (activityLosses == losses || c.object->ActiveInHierarchy());
    };
    for (Component* c : list)
        if (!c->started && stillActive(*c)) {
            c->started = true;
            c->OnFirstActive();
        }
    for (Component* c : list)
        if (c->started && stillActive(*c)) c->OnFrame();
    frameList = std::move(list);
}

void Scene::RegisterRoutine(const std::shared_ptr<RoutineState>& state) { routines.push_back(state); }

void Scene::RunRoutines() {
    // A resumed routine may register others, which would invalidate iterators into routines; those
    // new ones are first looked at on the next call.
    const auto snapshot = routines;
    for (const auto& r : snapshot) {
        if (r->ended || r->stopped || r->running) continue;
        // A wait begun in frame 7 is skipped while frameCount is 7 and can end in frame 8 at the
        // earliest, even for WaitSeconds(0).
        if (r->suspendedFrame >= frameCount && r->wait != WaitKind::None) continue;
        bool ready = false;
        switch (r->wait) {
            case WaitKind::None: ready = true; break;
            case WaitKind::Frame: ready = true; break;
            // The small margin absorbs rounding in the summed frame times: with resumeAt 10.5, a
            // time of 10.4999995 counts as reached.
            case WaitKind::Seconds: ready = time + 1e-6 >= r->resumeAt; break;
            case WaitKind::Until: ready = !r->until || r->until(); break;
        }
        if (ready) r->Resume();
    }
    std::erase_if(routines, [](const std::shared_ptr<RoutineState>& r) { return r->ended; });
}

void Scene::RunTweens() { tweens->Advance(deltaTime); }

void Scene::EndFrame() {
    while (!pendingDestroy.empty()) {
        auto batch = std::move(pendingDestroy);
        pendingDestroy.clear();
        for (const auto& object : batch) {
            auto& list = object->parent ? object->parent->children : roots;
            std::erase_if(list, [&](const std::shared_ptr<SceneObject>& p) { return p == object; });
            object->parent = nullptr;
            object->isRoot = false;
            ++activityLosses;
        }
        // Ends routines whose owners are gone before the objects themselves go.
        std::erase_if(routines, [](const std::shared_ptr<RoutineState>& r) {
            if (r->owner.expired() && !r->running) r->End();
            return r->ended;
        });
    }
}

}  // namespace foil
