// What a child streams and the validator reads back: a child that dies
// inside a call leaves that call, the message it was in and the calls
// before it.
#include "devhost/validate/children/progress.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <set>
#include <string>

#include "devhost/validate/children/progress_lines.h"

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
    writer.SessionStart(1, "t/earlier", "an earlier session");
    writer.CallBegun(0, Message("PluginMain", "\"SP Interface\", \"About\""));
    writer.SessionEnd(1, 0, false);
    writer.SessionStart(2, "t/fill/0xA5", "the session that crashes");
    writer.Hostile("\"AI Menu\"/\"AI Go\" with a null item");
    TraceEntry message = Message("CounterMain", "\"AI Menu\", \"AI Go\"");
    writer.CallBegun(0, message);
    TraceEntry acquire =
        Entry("SpAcquireSuite", "\"SP Blocks Suite\", 2", 1, "0");
    writer.CallBegun(1, acquire);
    // What it handed back is known once it returned.
    acquire.output = "0x5000";
    writer.CallEnded(1, acquire);
    writer.CallBegun(2, Entry("AdmDialogShow", "0x1234, 1", 1));
    // The child ends here, without a verdict.
  }
  ProgressReport report = ReadProgress(file_);
  EXPECT_FALSE(report.finished);
  EXPECT_EQ(report.lastSession, 2);
  EXPECT_EQ(report.lastName, "t/fill/0xA5");
  EXPECT_EQ(report.lastDescription, "the session that crashes");
  EXPECT_EQ(report.lastHostile, "\"AI Menu\"/\"AI Go\" with a null item");
  EXPECT_EQ(report.lastMessage, "CounterMain(\"AI Menu\", \"AI Go\")");
  ASSERT_EQ(report.lastCalls.size(), 3u);
  EXPECT_EQ(report.lastCalls[0],
            "CounterMain(\"AI Menu\", \"AI Go\")  <- no answer: the plug-in "
            "never came back");
  EXPECT_EQ(report.lastCalls[1],
            "  SpAcquireSuite(\"SP Blocks Suite\", 2) -> 0 0x5000");
  EXPECT_EQ(report.lastCalls[2],
            "  AdmDialogShow(0x1234, 1)  <- no answer: the plug-in never came "
            "back");
}

// Every kind of line a child writes to a test's progress file is a row of
// the table, read by its reader; and every row is written by something.
TEST_F(ProgressTest, EveryKindOfLineWrittenHasItsRowInTheTable) {
  {
    ProgressWriter writer(file_);
    ::Finding fact{FindingKind::kBlockNotFreed, "globals", "kept"};
    Trace trace;
    writer.SessionStart(1, "t/one", "a session");
    writer.Quiet();
    writer.Step("startup");
    writer.Hostile("\"AI Menu\"/\"AI Go\" with a null item");
    writer.Action("startup", false);
    writer.CallBegun(0, Message("PluginMain", "\"SP Interface\", \"Startup\""));
    writer.CallBegun(1, Entry("SpAcquireSuite", "\"SP Blocks Suite\", 2", 1));
    writer.CallEnded(1, Entry("SpAcquireSuite", "\"SP Blocks Suite\", 2", 1));
    writer.Note(fact);
    writer.Reproducer("t_one.txt", {FactKey(fact)});
    writer.SessionEnd(1, 0, true);
    writer.Breach("unbalanced: kept", fact, false);
    writer.Finding("session t/one (a session): kept", "legal");
    trace.Add(Entry("SpAcquireSuite", "\"SP Blocks Suite\", 2", 1, "0"));
    writer.Calls(trace, 0);
    writer.TestVerdict(true, 1, "cannot apply");
    writer.Finished();
    std::string hang = SessionHangLine(1);
    fwrite(hang.data(), 1, hang.size(), writer.file());
  }
  std::set<char> written;
  std::ifstream in(file_);
  for (std::string line; std::getline(in, line);) {
    ASSERT_FALSE(line.empty());
    EXPECT_NE(FindProgressLineKind(line[0]), nullptr)
        << "no row of ProgressLineKinds reads \"" << line << "\"";
    written.insert(line[0]);
  }
  std::set<char> rows;
  for (const ProgressLineKind& row : ProgressLineKinds()) {
    EXPECT_TRUE(rows.insert(row.kind).second) << "two rows for " << row.kind;
    EXPECT_NE(row.read, nullptr) << row.kind;
  }
  EXPECT_EQ(written, rows);
}

TEST_F(ProgressTest, EachSessionKeepsItsBreachesReasonCallsAndReproducer) {
  {
    ProgressWriter writer(file_);
    writer.SessionStart(1, "balance/count", "a session run for later ones");
    writer.Quiet();
    writer.SessionEnd(1, 0, false);
    writer.SessionStart(4, "balance/standard", "a session");
    Trace trace;
    for (int i = 0; i < 20; ++i)
      trace.Add(Entry("SpIsEqual", "\"a\", \"b\"", 1, "0"));
    writer.SessionEnd(4, 2, true);
    writer.Reproducer("dir/balance+standard.txt",
                      {"access-references-held 1", "contexts-open\t2"});
    writer.Breach("hostile: unbalanced: 1 access reference(s) not given back",
                  {FindingKind::kAccessRefsHeld, "1",
                   "1 access reference(s) not given back"},
                  true);
    writer.Finding("session balance/standard (a session): ...", "hostile");
    writer.Calls(trace, 0);
    writer.TestVerdict(true, 4, "the plug-in asks for no suite");
    writer.Finished();
  }
  ProgressReport report = ReadProgress(file_);
  EXPECT_TRUE(report.finished);
  ASSERT_EQ(report.outcomes.size(), 2u);
  EXPECT_TRUE(report.outcomes[0].quiet);
  const SessionOutcome& s = report.outcomes[1];
  EXPECT_FALSE(s.quiet);
  EXPECT_TRUE(s.ended);
  EXPECT_EQ(s.number, 4);
  EXPECT_EQ(s.name, "balance/standard");
  EXPECT_EQ(s.description, "a session");
  EXPECT_EQ(s.injected, 2);
  EXPECT_TRUE(s.imbalanced);
  EXPECT_TRUE(s.hostile);
  EXPECT_EQ(s.reason, "session balance/standard (a session): ...");
  EXPECT_EQ(s.calls.size(), kCallsShown);
  // The breach as words and as a fact; the reproducer with what it shows.
  ASSERT_EQ(s.breaches.size(), 1u);
  EXPECT_EQ(s.breaches[0].words,
            "hostile: unbalanced: 1 access reference(s) not given back");
  EXPECT_EQ(s.breaches[0].kind, "access-references-held");
  EXPECT_EQ(s.breaches[0].subject, "1");
  EXPECT_EQ(s.breaches[0].text, "1 access reference(s) not given back");
  EXPECT_TRUE(s.breaches[0].hostile);
  EXPECT_EQ(s.reproducer, "dir/balance+standard.txt");
  EXPECT_EQ(s.facts.size(), 2u);
  ASSERT_EQ(report.events.size(), 1u);
  EXPECT_TRUE(report.events[0].skip);
  EXPECT_EQ(report.events[0].sessions, 4);
  EXPECT_EQ(report.events[0].reason, "the plug-in asks for no suite");
}

// A child running job after job: the validator follows its own file while
// it writes it, so a line not yet whole waits, and its jobs come in order.
TEST_F(ProgressTest, AChildsOwnFileSaysWhenItStartedAndWhereItIs) {
  {
    ProgressWriter writer(file_);
    writer.ChildStarted(1000.25);
    writer.JobBegun(0, 1000.5);
    writer.JobEnded(0, 1001.75);
    writer.JobBegun(1, 1002);
    writer.JobEnded(3, 1003);  // out of order: not the next to end
  }
  if (FILE* f = fopen(file_.c_str(), "a")) {
    fputs("J ended 1 100", f);
    fclose(f);
  }
  ChildLog log = ReadChildLog(file_);
  EXPECT_DOUBLE_EQ(log.started, 1000.25);
  EXPECT_EQ(log.begun, (std::vector<double>{1000.5, 1002}));
  EXPECT_EQ(log.ended, (std::vector<double>{1001.75}));
  EXPECT_EQ(ReadChildLog(file_ + ".none").started, 0);
}

}  // namespace
