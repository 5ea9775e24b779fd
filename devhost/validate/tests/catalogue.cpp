/*
 * Holds the validator's tests as a table built once, on the first call, and returned by reference,
 * so the pointers FindValidationTest hands out stay valid for the rest of the program. Each row
 * pairs a name and a description with the function that runs it; of the rows here, only "load"
 * sets decidesTheRest. FindValidationTest goes through the rows in order and returns the first
 * whose name matches exactly.
 */
#include "devhost/validate/tests/catalogue.h"

// The tests' bodies, one file each in this folder: a new test is its file,
// its declaration here and its row below.
void TestLoad(SessionHarness& harness);
void TestLifeCycle(SessionHarness& harness);
void TestBalance(SessionHarness& harness);
void TestFaultSweep(SessionHarness& harness);
void TestWithheldSuites(SessionHarness& harness);
void TestRandomMessages(SessionHarness& harness);
void TestHostQuirks(SessionHarness& harness);

// Names the fourth field of a row, so the table says what the flag means; rows that leave it out
// take the default, false.
constexpr bool kDecidesTheRest = true;

const std::vector<ValidationTest>& ValidationTests() {
  // A function-local static: the language builds it once, even when several threads make the first
  // call together.
  static const std::vector<ValidationTest> tests = {
      {"load",
       "a 32-bit PE DLL whose property list names a plug-in of this kind and "
       "an exported entry point, importing system DLLs only",
       TestLoad, kDecidesTheRest},
      {"life_cycle",
       "start-up and shut-down cold, warm and across a fresh load; unload and "
       "reload between every message",
       TestLifeCycle},
      {"balance",
       "the standard session gives back every suite, block, access reference, "
       "context and dialog, and calls only suites it holds"
#ifdef _WIN32
       "; destroys, deletes, kills and unhooks every window, GDI object, "
       "timer and hook it made",
#else
       "; windows, GDI objects, timers and hooks are counted on the Windows "
       "build only: this build's plug-ins have none",
#endif
       TestBalance},
      {"fault_sweep",
       "each host call of the standard session failed in turn, once and from "
       "then on, with several codes",
       TestFaultSweep},
      {"withheld_suites",
       "each suite the plug-in asks for withheld in turn from each kind of "
       "message",
       TestWithheldSuites},
      {"random_messages",
       "seeded random message sequences: known and unknown callers and "
       "selectors, own, foreign and null handles, unloads, windows closed and "
       "pressed by the host",
       TestRandomMessages},
      {"host_quirks",
       "blocks filled with garbage, booleans answered as any nonzero value, "
       "strings at the longest the host promises",
       TestHostQuirks},
  };
  return tests;
}

const ValidationTest* FindValidationTest(const std::string& name) {
  for (const ValidationTest& test : ValidationTests())
    if (name == test.name) return &test;
  // Null when no row has that name; the match is exact and case-sensitive.
  return nullptr;
}
