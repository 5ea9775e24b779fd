// The validator's tests, in the order they run.
#pragma once

#include <vector>

#include "devhost/validate/session_harness.h"

struct ValidationTest {
  const char* name;
  const char* description;
  void (*run)(SessionHarness& harness);
};

const std::vector<ValidationTest>& ValidationTests();
// The test called `name`, or null.
const ValidationTest* FindValidationTest(const std::string& name);

// The tests' bodies, one file each.
void TestLoad(SessionHarness& harness);
void TestLifeCycle(SessionHarness& harness);
void TestBalance(SessionHarness& harness);
void TestFaultSweep(SessionHarness& harness);
void TestWithheldSuites(SessionHarness& harness);
void TestRandomMessages(SessionHarness& harness);
void TestHostQuirks(SessionHarness& harness);
