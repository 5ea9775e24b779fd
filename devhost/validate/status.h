// A validation test's status, and its name in the reports.
#pragma once

#include <string>

// Known: it found only what the baseline (--baseline) lists.
enum class TestStatus {
  kPassed,
  kFailed,
  kCrashed,
  kTimedOut,
  kSkipped,
  kKnown
};

// "passed", "failed", "crashed", "timed out", "skipped", "known".
const char* StatusName(TestStatus status);
// The status a name gives; false for none.
bool ParseStatus(const std::string& name, TestStatus* status);
// Failed, crashed or timed out: the run fails.
inline bool Fails(TestStatus status) {
  return status == TestStatus::kFailed || status == TestStatus::kCrashed ||
         status == TestStatus::kTimedOut;
}
