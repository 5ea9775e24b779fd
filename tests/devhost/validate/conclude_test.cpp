// A test's result from its children's reports: each session once, in order,
// whichever child ran it; a hang ends the test where a serial run would end
// it; a crash in a session run only for later ones is not a crash of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devhost/validate/test_run.h"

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

SessionOutcome Unended(long number, bool quiet = false) {
  SessionOutcome s = Ended(number, nullptr, quiet);
  s.ended = false;
  s.injected = 0;
  return s;
}

TestResult Conclude(std::vector<std::vector<ChildRun>> parts) {
  TestRun run;
  run.test = FindValidationTest("fault_sweep");
  for (size_t k = 0; k < parts.size(); ++k)
    run.parts.push_back({parts[k], false});
  ValidateOptions options;
  options.plugin = "plugin";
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
    EXPECT_NE(r->reproduce.find("--session " + Name(2) + " plugin"),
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

TEST(Conclude, AHangEndsTheTestThoughAnotherPartRanOn) {
  TestResult r =
      Conclude({{Child({Ended(1, "a"), Unended(3)}, ChildOutcome::kTimedOut)},
                {Child({Ended(1, "a", true), Ended(2), Ended(4, "late")})}});
  EXPECT_EQ(r.status, TestStatus::kTimedOut);
  EXPECT_EQ(r.sessions, 3);  // 1, 2 and the one that hung
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_NE(r.reason.find("stopped in session " + Name(3) + " ("),
            std::string::npos)
      << r.reason;
  EXPECT_EQ(r.session, Name(3));
  EXPECT_NE(r.reason.find("before that: session " + Name(1) + ": a"),
            std::string::npos)
      << r.reason;
  EXPECT_EQ(r.reason.find("late"), std::string::npos) << r.reason;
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

}  // namespace
