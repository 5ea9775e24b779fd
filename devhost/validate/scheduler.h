// Runs the validator's tests in children, up to -j N at a time. A child runs
// jobs (tests, or parts of a long test) one after another until one crashes
// or hangs; only then does a fresh child take up the rest.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "devhost/validate/verdict/test_run.h"

// Runs `tests` (`self` is this program, for its children) and hands each to
// `done` as soon as it and every test before it have ended, so the rows
// come in the order of a serial run. With `proceed`, the first test decides
// whether the others run: after its `done`, false leaves them unrun (the
// child that ran it waits for the answer). Gives back how many tests ran.
size_t RunTests(const std::vector<const ValidationTest*>& tests,
                const ValidateOptions& options, const std::string& self,
                const std::function<void(TestRun&)>& done,
                const std::function<bool()>& proceed = nullptr);
