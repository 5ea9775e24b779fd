// A validation test's status, and its name in the reports.
#pragma once

#include <string>

// Hung: a call into the plug-in did not come back (--hang-timeout). Timed
// out: the test ran out of its budget (--timeout) before its end, a safety
// net rather than a finding. Known: it found only what the baseline
// (--baseline) lists.
enum class TestStatus {
  kPassed,
  kFailed,
  kCrashed,
  kHung,
  kTimedOut,
  kSkipped,
  kKnown
};

// "passed", "failed", "crashed", "hung", "timed out", "skipped", "known".
const char* StatusName(TestStatus status);
// The status a name gives; false for none.
bool ParseStatus(const std::string& name, TestStatus* status);
// Failed, crashed, hung or timed out: the run fails.
inline bool Fails(TestStatus status) {
  return status == TestStatus::kFailed || status == TestStatus::kCrashed ||
         status == TestStatus::kHung || status == TestStatus::kTimedOut;
}
