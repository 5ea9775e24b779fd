// A test as its children ran it, and the result made from what they
// reported.
#pragma once

#include <string>
#include <vector>

#include "devhost/validate/children/process.h"
#include "devhost/validate/children/progress.h"
#include "devhost/validate/options.h"
#include "devhost/validate/reports/report.h"
#include "devhost/validate/tests/catalogue.h"

// One child's run: how it ended and what it reported.
struct ChildRun {
  ChildOutcome outcome;
  ProgressReport report;
};

// The sessions of a test that one child runs (all of them, or with -j N
// every Nth of a long test), and the children that take them up again
// after a crash.
struct PartRun {
  std::vector<ChildRun> children;
  bool gaveUp = false;  // it stopped more often than children are started
};

struct TestRun {
  const ValidationTest* test = nullptr;
  std::vector<PartRun> parts;
  double seconds = 0;
};

// A child its watchdog ended: a call into the plug-in did not come back
// within --hang-timeout.
bool Hung(const ChildRun& run);
// A child that died, or ended without its test's end, crashed, unless its
// watchdog ended it.
bool Crashed(const ChildRun& run);

// Adds the id of a finding of `kind` about `subject` to the result's ids,
// once.
void AddId(TestResult* result, const std::string& kind,
           const std::string& subject);

// A test's result from what its children reported: each session once, in
// order of number, whichever child (part, or resumption after a crash or a
// hang) ran it; so a run side by side comes to what a serial run comes to.
// A crash and a hang are findings. Running out of the test's budget is
// none: the result says how far the test came and what it found there.
// Reproducers that show nothing new are removed.
TestResult Conclude(const TestRun& run, const ValidateOptions& options);
