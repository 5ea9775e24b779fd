// A test's verdict from its sessions, taken in order: what leads, what is
// counted as other sessions, and which reproducers are worth keeping.
#include "devhost/validate/verdict/verdict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a breach whose leading text gains a "hostile: " prefix when hostile, which is how the
// verdict's other-sessions part shows it, as in "hostile: A not held"; the plain words are kept as
// they are.
ReportedFinding Breach(const std::string& kind, const std::string& subject,
                       const std::string& words, bool hostile = false) {
  return {hostile ? "hostile: " + words : words, kind, subject, words, hostile};
}

// A finished session whose reason comes from its first breach only: session 2 with "suite S held"
// gives "session 2: suite S held". A session with no breaches has an empty reason.
SessionOutcome Session(long number, std::vector<ReportedFinding> breaches,
                       bool hostile = false) {
  SessionOutcome s;
  s.number = number;
  s.ended = true;
  s.hostile = hostile;
  s.breaches = std::move(breaches);
  if (!s.breaches.empty())
    s.reason = "session " + std::to_string(number) + ": " + s.breaches[0].words;
  return s;
}

TEST(Verdict, OthersAreKindsOfBreachCountedBySessionWhateverTheirAddresses) {
  Verdict v;
  v.Add(Session(1, {}));
  v.Add(Session(2, {Breach("suite-held", "S", "suite S held")}));
  // One session with two alike breaches (two dialogs, two addresses) counts
  // once; another address in another session is the same kind.
  v.Add(Session(3, {Breach("unknown-dialog", "AdmDialogShow", "0x10 gone"),
                    Breach("unknown-dialog", "AdmDialogShow", "0x20 gone")}));
  v.Add(Session(4, {Breach("unknown-dialog", "AdmDialogShow", "0x30 gone"),
                    Breach("suite-held", "S", "suite S held")}));
  // Session 2 leads because it is the first with a breach. Sessions 3 and 4 share the
  // unknown-dialog kind, so it reads "(2 sessions)", worded by session 3's first breach, "0x10
  // gone".
  EXPECT_EQ(v.status(), TestStatus::kFailed);
  EXPECT_EQ(v.failedSession(), 2);
  EXPECT_EQ(v.kind(), "legal");
  EXPECT_EQ(v.reason(),
            "session 2: suite S held; other sessions: 0x10 gone (2 sessions)");
  // One finding for each kind shown: the leading suite-held one, then the unknown-dialog one.
  ASSERT_EQ(v.findings().size(), 2u);
  EXPECT_EQ(v.findings()[1].words, "0x10 gone");
}

TEST(Verdict, ALegalSessionLeadsOverAnEarlierHostileOne) {
  Verdict v;
  v.Add(Session(1, {Breach("suite-not-held", "A", "A not held", true)}, true));
  v.Add(Session(2, {Breach("suite-not-held", "A", "A not held", true)}, true));
  v.Add(Session(3, {Breach("block-not-freed", "g", "g not freed")}));
  v.Add(Session(4, {Breach("suite-not-held", "A", "A not held", true)}, true));
  // Session 3 leads although two hostile sessions came before it, because it is the only legal
  // one.
  EXPECT_EQ(v.failedSession(), 3);
  EXPECT_EQ(v.kind(), "legal");
  EXPECT_EQ(v.reason(),
            "session 3: g not freed; other sessions: hostile: A not held (2 "
            "sessions)");
  EXPECT_EQ(v.findings().size(), 2u);
}

TEST(Verdict, TestVerdictsTakeTheirPlaceAmongTheSessions) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;  // "fail", "skip" or "session"
    TestStatus status;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a failed load", {"fail"}, TestStatus::kFailed, "no load"},
      {"a skip", {"session-clean", "skip"}, TestStatus::kSkipped, "no suite"},
      {"a failure before a session",
       {"fail", "session"},
       TestStatus::kFailed,
       "no load; other sessions: X (1 session)"},
      {"a skip after a failing session",
       {"session", "skip"},
       TestStatus::kFailed,
       "session 1: X"},
      {"a failure after a failing session",
       {"session", "fail"},
       TestStatus::kFailed,
       "session 1: X"},
  };
  for (const Case& c : cases) {
    Verdict v;
    long number = 0;
    // Each step makes one call, in order. "session" adds a numbered session with breach X, and
    // "session-clean" adds one with no breach. So a Fail before any session leads and the session
    // counts as other, while a skip or a fail after a failing session leaves session 1 leading.
    for (const std::string& step : c.steps) {
      if (step == "fail") v.Fail("no load");
      if (step == "skip") v.Skip("no suite");
      if (step == "session") v.Add(Session(++number, {Breach("k", "x", "X")}));
      if (step == "session-clean") v.Add(Session(++number, {}));
    }
    EXPECT_EQ(v.status(), c.status) << c.name;
    EXPECT_EQ(v.reason(), c.reason) << c.name;
  }
}

TEST(Verdict, KeepsTheReproducersThatShowSomethingNew) {
  Verdict v;
  auto with = [](long number, std::vector<std::string> facts) {
    SessionOutcome s = Session(number, {});
    s.reproducer = "r" + std::to_string(number);
    s.facts = std::move(facts);
    return s;
  };
  v.Add(with(1, {"a 1"}));
  v.Add(with(2, {"a 1"}));
  v.Add(with(3, {"a 1", "b 2"}));
  // r2 goes spare because its only fact, "a 1", was already shown by r1. r3 is kept because it
  // adds "b 2".
  EXPECT_EQ(v.kept(), (std::vector<std::string>{"r1", "r3"}));
  EXPECT_EQ(v.spare(), (std::vector<std::string>{"r2"}));
}

}  // namespace
