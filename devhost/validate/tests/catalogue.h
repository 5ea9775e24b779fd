// The validator's tests, in the order they run.
#pragma once

#include <vector>

#include "devhost/validate/session/session_harness.h"

struct ValidationTest {
  const char* name;
  const char* description;
  void (*run)(SessionHarness& harness);
  // Run first: the others can run only when it passes, and are skipped
  // otherwise.
  bool decidesTheRest = false;
};

const std::vector<ValidationTest>& ValidationTests();
// The test called `name`, or null.
const ValidationTest* FindValidationTest(const std::string& name);
