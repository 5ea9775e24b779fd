#pragma once

#include <benchmark/benchmark.h>

// One run of the plug-in from start-up to shut-down, the host tracing every
// call or not.
void StandardRun(benchmark::State& state, const char* pluginPath, bool tracing);
