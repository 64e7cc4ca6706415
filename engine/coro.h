// Coroutine shim: g++ 12 ships <coroutine>; emscripten 3.1.6's libc++ only the experimental one.
#pragma once
#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
namespace lb::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace lb::coro
#else
#include <experimental/coroutine>
namespace lb::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace lb::coro
#endif
