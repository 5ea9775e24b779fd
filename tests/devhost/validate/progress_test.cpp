// What a child streams and the validator reads back: a child that dies
// inside a call leaves that call, the message it was in and the calls
// before it.
#include "devhost/validate/progress.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

namespace {

TraceEntry Entry(const char* operation, const char* arguments, int depth,
                 const char* result = "") {
  TraceEntry e;
  e.operation = operation;
  e.arguments = arguments;
  e.depth = depth;
  e.result = result;
  return e;
}

// A message to the plug-in's entry point, named as its property list names
// it: known as a message by its field, whatever the name.
TraceEntry Message(const char* entry, const char* arguments) {
  TraceEntry e = Entry(entry, arguments, 0);
  e.message = true;
  return e;
}

class ProgressTest : public ::testing::Test {
 protected:
  void TearDown() override { remove(file_.c_str()); }
  std::string file_ = ::testing::TempDir() + "quaso-progress-test.txt";
};

TEST_F(ProgressTest, ACrashInsideAMessageLeavesTheMessageAndTheCallsBefore) {
  {
    ProgressWriter writer(file_);
    writer.SessionStart(1, "an earlier session");
    writer.CallBegun(0, Message("PluginMain", "\"SP Interface\", \"About\""));
    writer.SessionEnd(1, 0, false);
    writer.SessionStart(2, "the session that crashes");
    writer.Hostile("\"AI Menu\"/\"AI Go\" with a null item");
    TraceEntry message = Message("CounterMain", "\"AI Menu\", \"AI Go\"");
    writer.CallBegun(0, message);
    TraceEntry acquire =
        Entry("SpAcquireSuite", "\"SP Blocks Suite\", 2", 1, "0");
    writer.CallBegun(1, acquire);
    writer.CallEnded(1, acquire);
    writer.CallBegun(2, Entry("AdmDialogShow", "0x1234, 1", 1));
    // The child ends here, without a verdict.
  }
  ProgressReport report = ReadProgress(file_);
  EXPECT_FALSE(report.finished);
  EXPECT_EQ(report.lastSession, 2);
  EXPECT_EQ(report.lastHostile, "\"AI Menu\"/\"AI Go\" with a null item");
  EXPECT_EQ(report.lastMessage, "CounterMain(\"AI Menu\", \"AI Go\")");
  ASSERT_EQ(report.lastCalls.size(), 3u);
  EXPECT_EQ(report.lastCalls[0],
            "CounterMain(\"AI Menu\", \"AI Go\")  <- no answer: the plug-in "
            "never came back");
  EXPECT_EQ(report.lastCalls[1],
            "  SpAcquireSuite(\"SP Blocks Suite\", 2) -> 0");
  EXPECT_EQ(report.lastCalls[2],
            "  AdmDialogShow(0x1234, 1)  <- no answer: the plug-in never came "
            "back");
}

TEST_F(ProgressTest, AVerdictKeepsItsKindAndTheCallsOfItsSession) {
  {
    ProgressWriter writer(file_);
    writer.SessionStart(1, "a session");
    Trace trace;
    for (int i = 0; i < 20; ++i)
      trace.Add(Entry("SpIsEqual", "\"a\", \"b\"", 1, "0"));
    writer.Breach("hostile: unbalanced: 1 access reference(s) not given back",
                  {FindingKind::kAccessRefsHeld, "1",
                   "1 access reference(s) not given back"},
                  true);
    writer.Reproducer("dir/balance-session-1.txt",
                      {"access-references-held 1", "contexts-open\t2"});
    writer.Finding("session 1 (a session): ...", "hostile");
    writer.Calls(trace, 0);
    writer.SessionEnd(1, 0, true);
    writer.Result(TestStatus::kFailed, 1, "hostile",
                  "session 1 (a session): the reason");
  }
  ProgressReport report = ReadProgress(file_);
  EXPECT_TRUE(report.finished);
  EXPECT_EQ(report.status, TestStatus::kFailed);
  EXPECT_EQ(report.kind, "hostile");
  EXPECT_EQ(report.reason, "session 1 (a session): the reason");
  EXPECT_EQ(report.findingKind, "hostile");
  EXPECT_EQ(report.findingCalls.size(), kCallsShown);
  EXPECT_EQ(report.imbalances, 1);
  // The breach as words and as a fact; the reproducer with what it shows.
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].words,
            "hostile: unbalanced: 1 access reference(s) not given back");
  EXPECT_EQ(report.findings[0].kind, "access-references-held");
  EXPECT_EQ(report.findings[0].subject, "1");
  EXPECT_EQ(report.findings[0].text, "1 access reference(s) not given back");
  EXPECT_TRUE(report.findings[0].hostile);
  ASSERT_EQ(report.reproducers.size(), 1u);
  EXPECT_EQ(report.reproducers[0].first, "dir/balance-session-1.txt");
  EXPECT_EQ(report.reproducers[0].second.size(), 2u);
}

}  // namespace
