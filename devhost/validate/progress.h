// What a child process tells the validator, one line at a time. Each line
// is written and flushed before the thing it names happens, so a crash or a
// hang leaves behind the session and the step it was in.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

class ProgressWriter {
 public:
  // An empty `file` writes nowhere.
  explicit ProgressWriter(const std::string& file);
  ~ProgressWriter();
  ProgressWriter(const ProgressWriter&) = delete;
  ProgressWriter& operator=(const ProgressWriter&) = delete;

  void SessionStart(long number, const std::string& description);
  void Step(const std::string& what);
  void SessionEnd(long number, long injected, bool imbalanced);
  // A kind of breach not reported before in this test.
  void Breach(const std::string& what);
  // What the test has found so far, should it end before its verdict.
  void Finding(const std::string& reason);
  // The test's verdict; `session` is the first session that broke a rule
  // (0 for none).
  void Result(const std::string& status, long session,
              const std::string& reason);

 private:
  void Line(char kind, const std::string& text);
  FILE* file_ = nullptr;
};

// What the validator reads back from a child's progress file.
struct ProgressReport {
  long sessions = 0;    // sessions begun
  long injected = 0;    // host calls failed on purpose in finished sessions
  long imbalances = 0;  // finished sessions that left something unbalanced
  long lastSession = 0;
  std::string lastDescription;
  std::string lastStep;  // the last step of the last session, if any
  std::string finding;   // the last finding written
  std::vector<std::string> breaches;  // every kind, in order found
  bool finished = false;
  std::string status;
  long failedSession = 0;
  std::string reason;
};

ProgressReport ReadProgress(const std::string& file);
