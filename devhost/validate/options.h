// The validator's command line.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// No correct message comes near this, under Wine on a loaded machine too:
// messages take milliseconds there.
inline constexpr double kHangSeconds = 10;
// A test's default budget grows with the sessions the strictness asks for:
// the long tests run about twice as many at 10 as at 5.
inline constexpr double DefaultBudgetSeconds(int strictness) {
  return 60.0 * strictness;
}

struct ValidateOptions {
  std::string plugin;
  bool list = false;              // --list: print the tests and stop
  std::vector<std::string> only;  // --only NAME (repeatable): run these
  uint64_t seed = 0;              // --seed N: the random parts
  int strictness = 5;             // --strictness 1..10: how far they go
  std::string json;               // --json FILE: the report as JSON
  std::string junit;              // --junit FILE: the report as JUnit XML
  std::string html;               // --html FILE: the report as a page
  bool coverage = false;          // --coverage: print what the run reached
  bool inProcess = false;         // --in-process: no child, for a debugger
  // --timeout S: a test's time budget, a safety net (default
  // DefaultBudgetSeconds); --hang-timeout S: one call into the plug-in's
  // limit, past which it hung (default kHangSeconds, at most half the
  // budget).
  double timeoutSeconds = DefaultBudgetSeconds(5);
  double hangSeconds = kHangSeconds;
  // --session N or NAME: only that session, traced.
  long session = 0;
  std::string sessionName;
  bool help = false;  // --help: print the usage and stop
  // --hostile (or --strictness 9 and above): hostile host actions besides
  // the legal ones (devhost/validate/session/host_actions.h)
  bool hostile = false;
  // --page-heap: blocks against inaccessible pages (Windows build)
  bool pageHeap = false;
  std::string reproducers;    // --reproducers DIR: failing sessions as scripts
  bool shrink = false;        // --shrink: each reproducer cut to its core
  int jobs = 1;               // -j N: tests run side by side
  std::string baseline;       // --baseline FILE: known findings fail nothing
  std::string writeBaseline;  // --write-baseline FILE: the run's findings
  // Hidden: this process is the child that runs test `child` and reports
  // its progress to `progress`, skipping the sessions up to `after`.
  std::string child;
  std::string progress;
  long after = 0;
  // And runs only the sessions numbered part+1, part+1+parts, ... (-j N
  // splits a long test so).
  int part = 0;
  int parts = 1;
  // Or runs these jobs (devhost/validate/child.h) one after another,
  // `progress` being the child's own file; with `gate`, waits after the
  // first for the validator's word to go on.
  std::vector<std::string> childJobs;
  bool gate = false;

  // --session picked one session.
  bool OneSession() const { return session != 0 || !sessionName.empty(); }
};

// Reads argv[1..argc) (argv[0] is "validate"). False with `error` saying
// what is wrong and how to write it. A missing --seed takes one from the
// clock. --help sets `help` and checks nothing else.
bool ParseValidateOptions(int argc, char** argv, ValidateOptions* out,
                          std::string* error);

// The usage text.
std::string ValidateUsage();
