// A test's result from its children's reports: each session once, in order,
// whichever child ran it; a hang is a finding and the sessions after it
// count; the budget running out is no finding; a crash in a session run
// only for later ones is not a crash of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devhost/validate/verdict/test_run.h"

namespace {

std::string Name(long number) {
  return "fault_sweep/once/SpAllocateBlock#" + std::to_string(number) + "/-108";
}

SessionOutcome Ended(long number, const char* breach = nullptr,
                     bool quiet = false) {
  SessionOutcome s;
  s.number = number;
  s.name = Name(number);
  s.description = "session of number " + std::to_string(number);
  s.ended = true;
  s.quiet = quiet;
  s.injected = number;
  if (breach) {
    s.breaches.push_back({breach, "block-not-freed", breach, breach, false});
    s.reason = "session " + s.name + ": " + breach;
    s.imbalanced = true;
  }
  ++s.coverage.calls["SP Blocks Suite"]["SpAllocateBlock"];
  return s;
}

ChildRun Child(std::vector<SessionOutcome> sessions,
               ChildOutcome::Kind how = ChildOutcome::kExited) {
  ChildRun run;
  run.outcome.kind = how;
  run.outcome.code = how == ChildOutcome::kKilledBySignal ? 11 : 0;
  run.report.outcomes = std::move(sessions);
  run.report.finished = how == ChildOutcome::kExited;
  const SessionOutcome& last = run.report.outcomes.back();
  run.report.lastSession = last.number;
  run.report.lastName = last.name;
  run.report.lastDescription = last.description;
  run.report.lastQuiet = last.quiet;
  return run;
}

// A child its watchdog ended in its last session, handling `message`.
ChildRun HungChild(std::vector<SessionOutcome> sessions,
                   const char* message = "PluginMain(\"AI Menu\", \"AI Go\")") {
  ChildRun run = Child(std::move(sessions));
  run.outcome.code = 124;
  run.report.finished = false;
  run.report.hung = true;
  run.report.lastMessage = message;
  return run;
}

bool Has(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

SessionOutcome Unended(long number, bool quiet = false) {
  SessionOutcome s = Ended(number, nullptr, quiet);
  s.ended = false;
  s.injected = 0;
  return s;
}

TestResult Conclude(std::vector<std::vector<ChildRun>> parts,
                    double hangSeconds = 10) {
  TestRun run;
  run.test = FindValidationTest("fault_sweep");
  for (size_t k = 0; k < parts.size(); ++k)
    run.parts.push_back({parts[k], false});
  ValidateOptions options;
  options.plugin = "plugin";
  options.timeoutSeconds = 30;
  options.hangSeconds = hangSeconds;
  return Conclude(run, options);
}

TEST(Conclude, PartsComeToWhatOneChildComesTo) {
  TestResult serial = Conclude({{Child(
      {Ended(1), Ended(2, "b"), Ended(3), Ended(4, "a"), Ended(5, "b")})}});
  // Session 1 runs in both parts, for what later sessions need.
  TestResult split = Conclude(
      {{Child({Ended(1), Ended(3), Ended(5, "b")})},
       {Child({Ended(1, nullptr, true), Ended(2, "b"), Ended(4, "a")})}});
  for (const TestResult* r : {&serial, &split}) {
    EXPECT_EQ(r->status, TestStatus::kFailed);
    EXPECT_EQ(r->reason,
              "session " + Name(2) + ": b; other sessions: a (1 session)");
    EXPECT_EQ(r->session, Name(2));
    // The rerun line names the session as the reason does.
    EXPECT_NE(r->reproduce.find("--session " + Name(2) + " /"),
              std::string::npos)
        << r->reproduce;
    EXPECT_EQ(r->sessions, 5);
    EXPECT_EQ(r->injected, 15);
    EXPECT_EQ(r->imbalances, 3);
    EXPECT_EQ(r->coverage.calls.at("SP Blocks Suite").at("SpAllocateBlock"), 5);
    ASSERT_EQ(r->findings.size(), 2u);
    EXPECT_EQ(r->findings[0].words, "b");
    // Each finding with the first session that showed it.
    EXPECT_EQ(r->findings[0].session, Name(2));
    EXPECT_EQ(r->findings[1].session, Name(4));
  }
}

TEST(Conclude, AHangIsAFindingAndTheSessionsAfterItCount) {
  // Session 3 hangs in the middle of part 0, which goes on in a fresh child
  // (session 1 again, quietly, for what later ones need); serially, or
  // with part 1 beside it.
  TestResult serial =
      Conclude({{HungChild({Ended(1, "a"), Ended(2), Unended(3)}),
                 Child({Ended(1, "a", true), Ended(4, "late"), Ended(5)})}});
  TestResult split =
      Conclude({{HungChild({Ended(1, "a"), Unended(3)}),
                 Child({Ended(1, "a", true), Ended(5)})},
                {Child({Ended(1, "a", true), Ended(2), Ended(4, "late")})}});
  for (const TestResult* r : {&serial, &split}) {
    EXPECT_EQ(r->status, TestStatus::kHung);
    EXPECT_EQ(r->sessions, 5);
    EXPECT_EQ(r->message, "PluginMain(\"AI Menu\", \"AI Go\")");
    EXPECT_NE(r->reason.find("did not come back within 10 s (--hang-timeout) "
                             "in session " +
                             Name(3) + " "),
              std::string::npos)
        << r->reason;
    EXPECT_NE(r->reason.find("before that: session " + Name(1) + ": a"),
              std::string::npos)
        << r->reason;
    EXPECT_NE(r->reason.find("late"), std::string::npos) << r->reason;
    EXPECT_TRUE(Has(r->ids, "fault_sweep/hang/\"AI Menu\", \"AI Go\""));
    // In the findings like any other, after those of the sessions.
    ASSERT_EQ(r->findings.size(), 3u);
    EXPECT_EQ(r->findings[2].kind, "hang");
    EXPECT_EQ(r->findings[2].subject, "\"AI Menu\", \"AI Go\"");
    EXPECT_NE(r->reproduce.find(" --session " + Name(3) + " "),
              std::string::npos);
    EXPECT_EQ(r->reproduce.find("--hang-timeout"), std::string::npos);
  }
  // The watchdog's exit code names the hang though its line was lost.
  ChildRun lineLost = HungChild({Ended(1), Unended(2)});
  lineLost.report.hung = false;
  EXPECT_EQ(Conclude({{lineLost}}).status, TestStatus::kHung);
  // Found with a shorter limit than the default, it is met again with it.
  TestResult shorter = Conclude({{HungChild({Ended(1), Unended(2)})}}, 0.5);
  EXPECT_NE(shorter.reproduce.find(" --hang-timeout 0.5 "), std::string::npos)
      << shorter.reproduce;
}

TEST(Conclude, RunningOutOfTheBudgetIsNoFinding) {
  // Part 0 hangs in session 3 and goes on; the budget then runs out in
  // session 7 and leaves part 1 in session 4, each in a message.
  auto outOfTime = [](std::vector<SessionOutcome> sessions) {
    ChildRun run = Child(std::move(sessions), ChildOutcome::kTimedOut);
    run.report.lastMessage = "PluginMain(\"AI Menu\", \"AI Update\")";
    return run;
  };
  TestResult r =
      Conclude({{HungChild({Ended(1, "a"), Unended(3)}),
                 outOfTime({Ended(1, "a", true), Ended(5), Unended(7)})},
                {outOfTime({Ended(1, "a", true), Ended(2, "b"), Unended(4)})}});
  EXPECT_EQ(r.status, TestStatus::kTimedOut);
  EXPECT_TRUE(Fails(r.status));
  EXPECT_EQ(r.sessions, 4);  // 1, 2, 5 and the one that hung; 4 and 7 cut
  EXPECT_EQ(r.reason.rfind("the test's time budget of 30 s (--timeout) ran "
                           "out in session " +
                               Name(4) + " ",
                           0),
            0u)
      << r.reason;
  EXPECT_NE(r.reason.find(" with 4 sessions run"), std::string::npos)
      << r.reason;
  // What the sessions that ran found is still said, and still a finding.
  EXPECT_NE(r.reason.find("within 10 s (--hang-timeout) in session " + Name(3)),
            std::string::npos)
      << r.reason;
  EXPECT_EQ(r.ids, std::vector<std::string>{
                       "fault_sweep/hang/\"AI Menu\", \"AI Go\""});
  ASSERT_EQ(r.findings.size(), 3u);  // a, b and the hang

  // Nothing found before it: still not a pass, and no id at all.
  TestResult quiet = Conclude(
      {{Child({Ended(1), Ended(2), Unended(3)}, ChildOutcome::kTimedOut)}});
  EXPECT_EQ(quiet.status, TestStatus::kTimedOut);
  EXPECT_TRUE(quiet.ids.empty());
  EXPECT_TRUE(quiet.findings.empty());
  EXPECT_EQ(quiet.sessions, 2);
  EXPECT_NE(quiet.reproduce.find("--only fault_sweep"), std::string::npos);
}

TEST(Conclude, ACrashInASessionRunForLaterOnesIsNotACrashOfItsOwn) {
  // Part 0 crashes in session 3 and goes on in a fresh child; part 1
  // crashes in session 1, which is part 0's and did not crash there.
  TestResult r =
      Conclude({{Child({Ended(1), Unended(3)}, ChildOutcome::kKilledBySignal),
                 Child({Ended(1, nullptr, true), Ended(5, "after")})},
                {Child({Unended(1, true)}, ChildOutcome::kKilledBySignal)}});
  EXPECT_EQ(r.status, TestStatus::kCrashed);
  // A signal natively, an exception code on Windows.
  EXPECT_EQ(r.reason.rfind("ended by ", 0), 0u) << r.reason;
  EXPECT_NE(r.reason.find(" in session " + Name(3) + " "), std::string::npos)
      << r.reason;
  EXPECT_EQ(r.reason.find("crashed after it"), std::string::npos) << r.reason;
  EXPECT_NE(r.reason.find("; session " + Name(5) + ": after"),
            std::string::npos)
      << r.reason;
  EXPECT_EQ(r.sessions, 3);  // 1, 3 and 5
}

// A sanitizer stopped the plug-in at a guarded block: the breach the child
// wrote as it ended names the block in the crash's reason, the findings
// and the ids.
TEST(Conclude, ACrashKeepsTheBlockItsSessionNamedAsItEnded) {
  SessionOutcome stopped = Unended(2);
  stopped.breaches.push_back({"block \"globals\" of 8 bytes overrun",
                              "block-overrun", "globals",
                              "block \"globals\" of 8 bytes overrun", false});
  ChildRun crashed = Child({Ended(1), stopped}, ChildOutcome::kKilledBySignal);
  crashed.report.lastMessage = "PluginMain(\"SP Interface\", \"About\")";
  TestResult r = Conclude({{crashed}});
  EXPECT_EQ(r.status, TestStatus::kCrashed);
  EXPECT_NE(r.reason.find("; block \"globals\" of 8 bytes overrun"),
            std::string::npos)
      << r.reason;
  EXPECT_TRUE(Has(r.ids, "fault_sweep/block-overrun/globals"));
  EXPECT_TRUE(Has(r.ids, "fault_sweep/crash/\"SP Interface\", \"About\""));
  ASSERT_EQ(r.findings.size(), 2u);
  EXPECT_EQ(r.findings[1].kind, "block-overrun");
  EXPECT_EQ(r.findings[1].session, Name(2));
}

}  // namespace
