#pragma once
// What a test cannot try in the browser build, skipped there with the reason:
// the page runs on one thread, and its C library and WebAssembly lack some of
// what the desktop has (rounding modes, locales, an address-space limit).

#include <gtest/gtest.h>

#if defined(__EMSCRIPTEN__)
#define SKIP_IN_BROWSER(reason) GTEST_SKIP() << "web: " << reason
#else
#define SKIP_IN_BROWSER(reason) static_cast<void>(0)
#endif

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SKIP_WITHOUT_THREADS() GTEST_SKIP() << "web: the browser build has one thread, this test starts others"
#else
#define SKIP_WITHOUT_THREADS() static_cast<void>(0)
#endif
