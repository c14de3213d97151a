#pragma once

// asio for the engine's own network code (and test peers); game code uses the
// wrappers of engine/net instead. GCC's flow analysis reports a null
// dereference inside asio's scheduler that cannot happen (the pointer is the
// running thread's own record), so that one warning is muted for asio alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#endif
#include <asio.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
