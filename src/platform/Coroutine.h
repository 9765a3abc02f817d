#pragma once
// The coroutine support of whichever standard library the game is built with: the standard
// header where there is one, else the older experimental one (some WebAssembly toolchains ship
// only that). Routines name these aliases, never the namespace directly.
#if __has_include(<coroutine>)
#include <coroutine>
namespace foil::coro {
template <class Promise = void>
using Handle = std::coroutine_handle<Promise>;
using SuspendAlways = std::suspend_always;
using SuspendNever = std::suspend_never;
}  // namespace foil::coro
#else
#include <experimental/coroutine>
namespace foil::coro {
template <class Promise = void>
using Handle = std::experimental::coroutine_handle<Promise>;
using SuspendAlways = std::experimental::suspend_always;
using SuspendNever = std::experimental::suspend_never;
}  // namespace foil::coro
#endif
