// The validator's tests, in the order they run.
#pragma once

#include <vector>

#include "devhost/validate/bench.h"

struct ValidationTest {
  const char* name;
  const char* description;
  void (*run)(Bench& bench);
};

const std::vector<ValidationTest>& ValidationTests();
// The test called `name`, or null.
const ValidationTest* FindValidationTest(const std::string& name);

// The tests' bodies, one file each.
void TestLoad(Bench& bench);
void TestLifeCycle(Bench& bench);
void TestBalance(Bench& bench);
void TestFaultSweep(Bench& bench);
void TestWithheldSuites(Bench& bench);
void TestRandomMessages(Bench& bench);
void TestHostQuirks(Bench& bench);
