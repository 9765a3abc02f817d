#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//     Routine Blink(Image& image) {
//         for (;;) { image.enabled = !image.enabled; co_await WaitSeconds(0.5f); }
//     }
//     RoutineHandle h = StartRoutine(Blink(image));   // runs at once up to the first wait
//
// A routine ends when it returns, or when its owner's object is deactivated or destroyed.
// A kept handle can be stopped and started again: the pending wait is cut short and the next
// step runs at once; an ended routine stays ended.
#include <functional>
#include <memory>

#include "platform/Coroutine.h"

namespace foil {

class Component;
struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(coro::Handle<promise_type>::from_promise(*this)); }
        coro::SuspendAlways initial_suspend() noexcept { return {}; }
        coro::SuspendAlways final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = coro::Handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();
    Handle Release() {
        Handle h = handle;
        handle = nullptr;
        return h;
    }

private:
    Handle handle = nullptr;
};

enum class WaitKind { None, Seconds, Frame, Until };

struct RoutineState {
    std::weak_ptr<Component> owner;
    Routine::Handle handle = nullptr;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    long long suspendedFrame = 0;  // a wait never ends in the frame it began
    std::function<bool()> until;
    bool stopped = false;
    bool ended = false;
    bool running = false;  // inside a resume right now

    ~RoutineState();
    void End();
    void Resume();  // one step, up to the next wait or the end
};

// A kept routine. Empty when none was started.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state(std::move(s)) {}
    bool Ended() const { return !state || state->ended; }
    explicit operator bool() const { return state != nullptr; }
    const std::shared_ptr<RoutineState>& State() const { return state; }

private:
    std::shared_ptr<RoutineState> state;
};

// Awaitables.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Resumes on the first frame at which the condition holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace foil
