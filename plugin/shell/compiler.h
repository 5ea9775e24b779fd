// What the plug-in asks of its compilers beyond standard C++17, in one
// place for the three that build it: GCC and Clang for mingw, and clang-cl
// for the MSVC ABI (which defines __clang__ but not __GNUC__).
#pragma once

#if defined(__GNUC__) || defined(__clang__)
// Handlers that run a few times in a session: out of line and laid out
// apart, so the path of every other message stays short and falls through.
#define PLUGIN_COLD __attribute__((cold, noinline))
// A branch the message path almost never takes: the code falls through the
// other way.
#define PLUGIN_UNLIKELY(condition) __builtin_expect(!!(condition), 0)
#else
#define PLUGIN_COLD __declspec(noinline)
#define PLUGIN_UNLIKELY(condition) (condition)
#endif
