/*
 * Gives each TestStatus the name the reports use, and turns a name back into its status:
 * ParseStatus tries every status in turn against StatusName, so a new status must be added to both
 * the switch and that list.
 */
#include "devhost/validate/status.h"

const char* StatusName(TestStatus status) {
  switch (status) {
    case TestStatus::kPassed:
      return "passed";
    case TestStatus::kFailed:
      return "failed";
    case TestStatus::kCrashed:
      return "crashed";
    case TestStatus::kHung:
      return "hung";
    case TestStatus::kTimedOut:
      return "timed out";
    case TestStatus::kSkipped:
      return "skipped";
    case TestStatus::kKnown:
      return "known";
  }
  // Reached only for a value outside the enum, such as one cast from an integer.
  return "?";
}

bool ParseStatus(const std::string& name, TestStatus* status) {
  for (TestStatus s :
       {TestStatus::kPassed, TestStatus::kFailed, TestStatus::kCrashed,
        TestStatus::kHung, TestStatus::kTimedOut, TestStatus::kSkipped,
        TestStatus::kKnown})
    if (name == StatusName(s)) {
      *status = s;
      return true;
    }
  return false;
}
