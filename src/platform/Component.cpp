/*
 * Starts, resumes and stops a component's routines. The component keeps weak references to their
 * states, while the scene is handed each new state at the start.
 */
#include "platform/Component.h"

#include <algorithm>

#include "platform/Scene.h"

namespace foil {

Engine& Component::GetEngine() const { return object->GetScene().GetEngine(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->owner = weak_from_this();
    state->handle = routine.Release();
    if (!state->handle) {
        state->ended = true;
        return RoutineHandle(state);
    }
    state->handle.promise().state = state.get();
    // A routine cannot run on an object that is not active in the hierarchy.
    if (!object || !object->ActiveInHierarchy()) {
        // The caller still gets a handle, but to a routine that has already ended.
        state->End();
        return RoutineHandle(state);
    }
    std::erase_if(routines, [](const std::weak_ptr<RoutineState>& w) {
        auto s = w.lock();
        return !s || s->ended;
    });
    // Listed and registered before the first Resume, so that a StopAllRoutines call made during
    // that step already finds it.
    routines.push_back(state);
    object->GetScene().RegisterRoutine(state);
    state->Resume();
    return RoutineHandle(state);
}

void Component::StartRoutine(const RoutineHandle& handle) {
    const auto& state = handle.State();
    if (!state || state->ended) return;
    if (!object || !object->ActiveInHierarchy()) return;
    state->stopped = false;
    state->Resume();
}

void Component::StopRoutine(const RoutineHandle& handle) {
    // Only marks the routine, so StartRoutine with the same handle can resume it; StopAllRoutines
    // ends routines for good.
    if (handle.State()) handle.State()->stopped = true;
}

void Component::StopAllRoutines() {
    for (auto& w : routines)
        if (auto s = w.lock()) s->End();
    routines.clear();
}

}  // namespace foil
