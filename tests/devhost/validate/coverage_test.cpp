// The map of what a run reached, as it travels: written by a child as its
// calls begin and end, read back by the validator, crash or not.
#include "devhost/validate/coverage/coverage.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

#include "devhost/validate/children/progress.h"
#include "devhost/validate/coverage/coverage_json.h"
#include "devhost/validate/reports/report.h"
#include "host/names.h"

namespace {

// What every session of a child reached.
Coverage Reached(const ProgressReport& report) {
  // Sums each session's map with Coverage::Add, so a report with no sessions gives an empty
  // Coverage.
  Coverage all;
  for (const SessionOutcome& s : report.outcomes) all.Add(s.coverage);
  return all;
}

// Depth 1 marks a call the plug-in makes, below the depth-0 PluginMain entries that MessageCall
// builds; an empty suite is tallied under kBasicSuiteName, as the first test's expectations show.
TraceEntry Call(const char* suite, const char* operation, const char* arguments,
                const char* result) {
  TraceEntry e;
  e.suite = suite;
  e.operation = operation;
  e.arguments = arguments;
  e.result = result;
  e.depth = 1;
  return e;
}

// A message is a PluginMain entry with an empty suite, depth 0 and the message flag; the plug-in's
// answer stands in the result field.
TraceEntry MessageCall(const char* arguments, const char* answer) {
  TraceEntry e = Call("", "PluginMain", arguments, answer);
  e.depth = 0;
  e.message = true;
  return e;
}

// The call begun, then ended with its answer.
void Stream(ProgressWriter& writer, size_t index, const TraceEntry& entry) {
  // The begun line carries no result and no fault, as a child writes it before the call returns;
  // CallEnded then writes the full entry under the same index, so the pair reads as one finished
  // call.
  TraceEntry begun = entry;
  begun.result.clear();
  begun.fault = false;
  writer.CallBegun(index, begun);
  writer.CallEnded(index, entry);
}

class CoverageTest : public ::testing::Test {
 protected:
  // Each test writes the same file name under TempDir, so it is removed after every test to keep
  // one test's progress out of the next.
  void TearDown() override { remove(file_.c_str()); }
  std::string file_ = ::testing::TempDir() + "quaso-coverage-test.txt";
};

TEST_F(CoverageTest, ASessionsCallsAnswersFailuresAndActionsAreCounted) {
  {
    // The writer is destroyed at the end of this block, before ReadProgress opens the file.
    ProgressWriter writer(file_);
    writer.SessionStart(1, "t/a", "a session");
    writer.Action("\"SP Interface\"/\"Startup\"", false);
    Stream(writer, 0, MessageCall("\"SP Interface\", \"Startup\"", "0"));
    Stream(writer, 1,
           Call("", "SpAcquireSuite", "\"SP Blocks Suite\", 2", "0"));
    Stream(writer, 2,
           Call("", "SpAcquireSuite", "\"AI MdMemory Suite\", 1", "0"));
    TraceEntry failed =
        Call("SP Blocks Suite", "SpAllocateBlock", "20, 0x10", "null");
    failed.fault = true;
    failed.injected = kHostErrOutOfMemory;
    Stream(writer, 3, failed);
    TraceEntry refused = Call("", "SpAcquireSuite", "\"AI User Suite\", 5",
                              "kErrorStop ('STOP')");
    refused.fault = true;
    refused.injected = kErrorStop;
    // The refused SpAcquireSuite below is a fault, so its suite never appears in acquired.
    Stream(writer, 4, refused);
    writer.SessionEnd(1, 2, false);
    writer.SessionStart(2, "t/b", "another");
    writer.Action("\"SP Interface\"/\"Startup\"", false);
    writer.Action("\"SP Interface\"/\"About\"", true);
    Stream(writer, 0, MessageCall("\"SP Interface\", \"Startup\"", "0"));
    Stream(writer, 1,
           Call("", "SpAcquireSuite", "\"SP Blocks Suite\", 2", "0"));
    Stream(writer, 2,
           MessageCall("\"SP Interface\", \"About\"", "kErrorStop ('STOP')"));
    writer.SessionEnd(2, 0, false);
  }
  Coverage c = Reached(ReadProgress(file_));
  Tally messages = {
      {"\"SP Interface\"/\"Startup\"", {{"0", 2}}},
      {"\"SP Interface\"/\"About\"", {{"kErrorStop ('STOP')", 1}}}};
  EXPECT_EQ(c.messages, messages);
  // Empty-suite calls go under kBasicSuiteName: three SpAcquireSuite calls in session 1 and one in
  // session 2 make 4.
  Tally calls = {{kBasicSuiteName, {{"SpAcquireSuite", 4}}},
                 {"SP Blocks Suite", {{"SpAllocateBlock", 1}}}};
  EXPECT_EQ(c.calls, calls);
  // Failures are keyed by operation, then by the text of the injected error, one each here.
  Tally failures = {{"SpAllocateBlock", {{"kHostErrOutOfMemory (-108)", 1}}},
                    {"SpAcquireSuite", {{"kErrorStop ('STOP')", 1}}}};
  EXPECT_EQ(c.failed, failures);
  // Action's second argument false is tallied as legal, true as hostile; Startup was taken in both
  // sessions, hence 2.
  Tally actions = {{"\"SP Interface\"/\"Startup\"", {{"legal", 2}}},
                   {"\"SP Interface\"/\"About\"", {{"hostile", 1}}}};
  EXPECT_EQ(c.actions, actions);
  // A refused acquisition acquires nothing.
  std::map<std::string, long> acquired = {{"AI MdMemory Suite", 1},
                                          {"SP Blocks Suite", 2}};
  EXPECT_EQ(c.acquired, acquired);
  // Only suites acquired with no call counted under them are unused: SP Blocks Suite had
  // SpAllocateBlock, the MdMemory suite had nothing.
  EXPECT_EQ(c.Unused(), std::vector<std::string>{"AI MdMemory Suite"});
}

TEST_F(CoverageTest, WhatWasStreamedBeforeACrashCounts) {
  {
    ProgressWriter writer(file_);
    writer.SessionStart(1, "t/a", "the session that crashes");
    writer.Action("\"AI Menu\"/\"AI Go\"", false);
    TraceEntry go = MessageCall("\"AI Menu\", \"AI Go\"", "");
    // Begun and never ended, as when the child dies inside the message; it still counts, under
    // kNoAnswer.
    writer.CallBegun(0, go);
    Stream(writer, 1,
           Call("", "SpAcquireSuite", "\"ADM Dialog Suite\", 3", "0"));
    // The dialog call is begun only, yet it is counted, and since it uses the suite acquired just
    // before, Unused stays empty.
    writer.CallBegun(
        2, Call("ADM Dialog Suite", "AdmDialogShow", "0x1234, 1", ""));
    // The child ends here.
  }
  Coverage c = Reached(ReadProgress(file_));
  Tally messages = {{"\"AI Menu\"/\"AI Go\"", {{kNoAnswer, 1}}}};
  EXPECT_EQ(c.messages, messages);
  EXPECT_EQ(c.calls["ADM Dialog Suite"]["AdmDialogShow"], 1);
  EXPECT_EQ(c.actions["\"AI Menu\"/\"AI Go\""]["legal"], 1);
  EXPECT_TRUE(c.Unused().empty());
}

// PrintCoverage prints one column per test and a total: 3 and 4 give 7.
TEST(CoverageReport, TheTableHasAColumnATestAndTheTotal) {
  Coverage a, b;
  a.calls["SP Blocks Suite"]["SpAllocateBlock"] = 3;
  a.acquired["AI MdMemory Suite"] = 2;
  b.calls["SP Blocks Suite"]["SpAllocateBlock"] = 4;
  b.acquired["AI MdMemory Suite"] = 1;
  b.calls["AI MdMemory Suite"]["Imaginary"] = 1;
  std::ostringstream out;
  PrintCoverage(out, {"first", "second"}, {&a, &b});
  std::string text = out.str();
  EXPECT_NE(text.find("  SP Blocks Suite: SpAllocateBlock"), std::string::npos)
      << text;
  EXPECT_NE(text.find("      3       4       7\n"), std::string::npos) << text;
  // Unused in the first test alone: in total its functions were called.
  EXPECT_NE(text.find("  AI MdMemory Suite"), std::string::npos) << text;
  // The MdMemory suite is unused only in a; b calls one of its functions, so b's column and the
  // total show a dash.
  EXPECT_NE(text.find("      2       -       -\n"), std::string::npos) << text;
  nlohmann::ordered_json json = CoverageJson(a);
  EXPECT_EQ(json["suite_calls"]["SP Blocks Suite"]["SpAllocateBlock"], 3);
  EXPECT_EQ(json["acquired_unused"][0], "AI MdMemory Suite");
}

// The report nests each test's map under tests[i].coverage and their sum under coverage: 3 and 4
// make 7, the failure comes from the second test alone, and the MdMemory suite stays unused
// because no test calls into it.
TEST(CoverageReport, TheJsonHoldsEachTestsMapAndTheirSum) {
  std::vector<TestResult> results(2);
  results[0].name = "first";
  results[0].coverage.calls["SP Blocks Suite"]["SpAllocateBlock"] = 3;
  results[0].coverage.acquired["AI MdMemory Suite"] = 1;
  results[1].name = "second";
  results[1].coverage.calls["SP Blocks Suite"]["SpAllocateBlock"] = 4;
  results[1].coverage.failed["SpAllocateBlock"]["kErrorStop ('STOP')"] = 1;
  std::string file = ::testing::TempDir() + "quaso-coverage-report.json";
  std::string error;
  ASSERT_TRUE(WriteJsonReport(file, ReportHeader{}, results, &error)) << error;
  std::ifstream in(file);
  nlohmann::json report = nlohmann::json::parse(in);
  // Removed once parsed, before the expectations run.
  remove(file.c_str());
  EXPECT_EQ(report["tests"][0]["coverage"]["suite_calls"]["SP Blocks Suite"]
                  ["SpAllocateBlock"],
            3);
  const nlohmann::json& total = report["coverage"];
  EXPECT_EQ(total["suite_calls"]["SP Blocks Suite"]["SpAllocateBlock"], 7);
  EXPECT_EQ(total["failed_calls"]["SpAllocateBlock"]["kErrorStop ('STOP')"], 1);
  EXPECT_EQ(total["acquired_unused"], nlohmann::json({"AI MdMemory Suite"}));
}

}  // namespace
