// The validator's report: a table on standard output and a JSON file.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "devhost/validate/children/process.h"
#include "devhost/validate/children/progress.h"
#include "devhost/validate/status.h"

// A reproducer and, with --shrink, the script cut down from it: lengths in
// steps ("no-launch" and the closing expectations not counted).
struct ShrunkReproducer {
  std::string path;
  std::string session;  // the session it was written from
  long steps = 0;
  std::string shrunk;  // empty when it could not be shrunk
  long shrunkSteps = 0;
  std::string keeps;   // the finding it keeps: "KIND SUBJECT"
  std::string error;   // why it was not shrunk
  long replays = 0;    // candidates replayed
  long processes = 0;  // children that replayed them
  long stopped = 0;    // candidates whose replay crashed or hung
};

struct TestResult {
  std::string name;
  std::string description;
  TestStatus status = TestStatus::kPassed;
  double seconds = 0;
  std::string reason;     // one line; empty when passed
  std::string reproduce;  // the command line that runs the failure again
  std::vector<ReportedFinding> findings;  // every kind of breach found
  // What the host noted and did not judge (a suite version it does not
  // serve), each once.
  std::vector<ReportedFinding> notes;
  long sessions = 0;
  long injected = 0;    // host calls failed on purpose
  long imbalances = 0;  // sessions that left something unbalanced
  // "legal" or "hostile": the kind of session the reason names (a legal
  // one whenever any broke); "" when passed.
  std::string kind;
  std::string message;     // the message a crash or hang was handling
  std::string session;     // the name of the session the reason names
  std::string reproducer;  // the session script of the reason's session
  // Every session script kept: each shows a finding no session before it
  // showed (the reason's among them).
  std::vector<std::string> reproducers;
  std::vector<ShrunkReproducer> shrunk;  // with --shrink, one a reproducer
  std::vector<std::string> lastCalls;    // the host calls before the finding
  // Each finding's stable id ("life_cycle/suite-not-held/AI Preference
  // Suite"), a crash's and a hang's among them; with --baseline, those it
  // lists (with their reasons) and the others.
  std::vector<std::string> ids;
  std::vector<std::pair<std::string, std::string>> known;
  std::vector<std::string> fresh;
  Coverage coverage;  // what the test reached
};

struct ReportHeader {
  std::string plugin;
  unsigned long long seed = 0;
  int strictness = 0;
  double timeoutSeconds = 0;  // a test's budget
  double hangSeconds = 0;     // one call's limit
  bool hostile = false;       // hostile host actions were taken too
  std::string baseline;       // --baseline FILE, if given
  // Its ids that tests which ran no longer found.
  std::vector<std::string> noLongerFound;
  ChildStarts children;           // the run's child processes
  int jobs = 1;                   // -j N
  std::vector<std::string> only;  // the tests --only named; empty for all
};

// One row, printed as soon as its test has ended.
void PrintRow(std::ostream& out, const TestResult& result);
// With --coverage, after the totals: each test's map and the whole run's.
void PrintCoverageTable(std::ostream& out,
                        const std::vector<TestResult>& results);
// The totals after the rows, and the children the run started.
void PrintSummary(std::ostream& out, const std::vector<TestResult>& results,
                  const ChildStarts& children);
// Writes `text`, a report of kind `what` ("report", "JUnit report"), to
// `file`; false with `error` naming the file when it cannot be written.
bool WriteReportFile(const std::string& file, const std::string& text,
                     const char* what, std::string* error);
// False with `error` when the file cannot be written.
bool WriteJsonReport(const std::string& file, const ReportHeader& header,
                     const std::vector<TestResult>& results,
                     std::string* error);
