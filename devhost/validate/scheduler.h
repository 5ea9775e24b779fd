// Runs the validator's tests in children, up to -j N at a time. A long
// test's sessions are split between children, each part going on in a
// fresh child after a crash.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "devhost/validate/test_run.h"

// Runs `tests` (`self` is this program, for its children) and hands each to
// `done` as soon as it and every test before it have ended, so the rows
// come in the order of a serial run.
void RunTests(const std::vector<const ValidationTest*>& tests,
              const ValidateOptions& options, const std::string& self,
              const std::function<void(TestRun&)>& done);
