/*
 * Runs coroutines one step at a time. Resume enters the coroutine, which goes on until a co_await
 * calls one of the await_suspend methods here; that records the awaited condition in the
 * RoutineState, where the scene's RunRoutines reads it to choose when to resume. The promise's
 * state pointer links the two sides, and while it is null no wait is recorded. A Routine or a
 * RoutineState holds the coroutine handle, and each destroys what it still holds.
 */
#include "platform/Routine.h"

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

namespace foil {

void Routine::promise_type::unhandled_exception() noexcept {
    const std::string line = "A timed routine failed and was ended.";
    const std::shared_ptr<Component> owner = state ? state->owner.lock() : nullptr;
    if (owner) owner->GetEngine().GetLog().Error(line);
    else Log::ToStandardError({LogLevel::Error, line});
    if (state) state->ended = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle) handle.destroy();
        handle = o.handle;
        o.handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

void RoutineState::End() {
    ended = true;
    // A routine that ends itself (its object deactivated from inside it) is destroyed once its
    // step returns, never while it is running.
    if (!running && handle) {
        handle.destroy();
        handle = nullptr;
    }
}

void RoutineState::Resume() {
    if (ended || running || !handle) return;
    // Cleared before the step, because the next co_await inside it sets the new wait; clearing it
    // afterwards would lose that wait.
    wait = WaitKind::None;
    running = true;
    handle.resume();
    running = false;
    // An End called from inside the step could only set the flag; with running false again, this
    // call destroys the coroutine.
    if (ended || handle.done()) End();
}

static Scene* SceneOf(Routine::Handle h) {
    RoutineState* state = h.promise().state;
    if (!state) return nullptr;
    auto owner = state->owner.lock();
    if (!owner) return nullptr;
    return &owner->Object().GetScene();
}

static void Suspend(Routine::Handle h, const WaitKind kind) {
    RoutineState* state = h.promise().state;
    if (!state) return;
    state->wait = kind;
    if (Scene* scene = SceneOf(h)) state->suspendedFrame = scene->FrameCount();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    Suspend(h, WaitKind::Seconds);
    if (RoutineState* state = h.promise().state) {
        Scene* scene = SceneOf(h);
        // At scene time 10.0 a wait of 0.5 gives 10.5.
        state->resumeAt = (scene ? scene->Time() : 0.0) + static_cast<double>(seconds);
    }
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept { Suspend(h, WaitKind::Frame); }

void WaitUntil::await_suspend(Routine::Handle h) const noexcept {
    Suspend(h, WaitKind::Until);
    if (RoutineState* state = h.promise().state) state->until = condition;
}

}  // namespace foil
