// A baseline's lines, each finding's id, and what a baseline makes of a
// test's findings.
#include "devhost/validate/reports/baseline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LineCase {
  const char* line;
  const char* id;      // "" for a blank line or a comment
  const char* reason;  // or, when `error` is set, words the error holds
  bool error;
};

// An id and its reason are split by a tab or by two or more blanks, while a single blank stays in
// the id; trailing blanks and a \r are dropped, '#' starts a comment only as the first non-blank,
// so "see #12" stays in a reason, and the subject after the second slash may hold more slashes.
TEST(Baseline, EachLineReadsOrSaysWhatIsWrong) {
  const LineCase cases[] = {
      {"", "", "", false},
      {"   ", "", "", false},
      {"# life_cycle/crash/x  a comment", "", "", false},
      {"  # indented comment", "", "", false},
      {"life_cycle/suite-not-held/AI Preference Suite  planted on purpose",
       "life_cycle/suite-not-held/AI Preference Suite", "planted on purpose",
       false},
      {"balance/dialog-left-open/Broken Palette\tby a tab\r",
       "balance/dialog-left-open/Broken Palette", "by a tab", false},
      {"host_quirks/hang/\"AI Menu\", \"AI Go\"    loops on 2; see #12  ",
       "host_quirks/hang/\"AI Menu\", \"AI Go\"", "loops on 2; see #12", false},
      {"random_messages/crash/outside a message  a/b: slashes in reasons",
       "random_messages/crash/outside a message", "a/b: slashes in reasons",
       false},
      {"load/problem/C:/a b/x.aip  a subject with slashes",
       "load/problem/C:/a b/x.aip", "a subject with slashes", false},
      {"life_cycle/suite-not-held/AI Preference Suite", "", "has no reason",
       true},
      {"life_cycle/suite-not-held/X   ", "", "has no reason", true},
      {"life_cycle/suite-not-held  why", "", "is not an id", true},
      {"life_cycle/suite-not-held/  why", "", "is not an id", true},
      {"lifecycle  why", "", "is not an id", true},
      {"no_such_test/crash/x  why", "", "names no test \"no_such_test\"", true},
      {"balance/crashed/x  why", "", "names no kind of finding \"crashed\"",
       true},
      {"balance/suite-not-served/AI Menu Suite version 8  why", "",
       "only noted", true},
  };
  for (const LineCase& c : cases) {
    BaselineEntry entry;
    std::string error;
    bool read = ParseBaselineLine(c.line, &entry, &error);
    EXPECT_EQ(read, !c.error) << c.line << ": " << error;
    // On error only a phrase of the message is checked; otherwise id and reason must match
    // exactly.
    if (c.error) {
      EXPECT_NE(error.find(c.reason), std::string::npos)
          << c.line << ": " << error;
    } else {
      EXPECT_EQ(entry.id, c.id) << c.line;
      EXPECT_EQ(entry.reason, c.reason) << c.line;
    }
  }
}

TEST(Baseline, IdsHoldNoBlanksThatWouldEndThemAndNameAStop) {
  // Runs of blanks and tabs in a subject become one space and trailing ones go, since a tab or two
  // blanks would end the id in a baseline line; an empty subject becomes "-".
  EXPECT_EQ(FindingId("balance", "suite-held", "AI  Menu\tSuite "),
            "balance/suite-held/AI Menu Suite");
  EXPECT_EQ(FindingId("balance", "problem", ""), "balance/problem/-");
  // The subject of a stop is what lies inside the parentheses, or "outside a message" when nothing
  // is given.
  EXPECT_EQ(StopSubject("PluginMain(\"AI Menu\", \"AI Go\")"),
            "\"AI Menu\", \"AI Go\"");
  EXPECT_EQ(StopSubject(""), "outside a message");
  // Every id it makes reads back from a line.
  BaselineEntry entry;
  std::string error;
  // An id built from a hang's stop must parse back as the same id.
  std::string id =
      FindingId("host_quirks", kHangKind,
                StopSubject("TrustingMain(\"AI Menu\", \"AI Go\")"));
  ASSERT_TRUE(ParseBaselineLine(id + "  why", &entry, &error)) << error;
  EXPECT_EQ(entry.id, id);
}

// Every result starts with the reason "as found", so a test can tell whether ApplyBaseline rewrote
// it.
TestResult Result(const char* name, TestStatus status,
                  std::vector<std::string> ids) {
  TestResult r;
  r.name = name;
  r.status = status;
  r.reason = "as found";
  r.ids = std::move(ids);
  return r;
}

TEST(Baseline, OnlyATestWhoseEveryFindingIsKnownIsKnown) {
  std::vector<BaselineEntry> baseline = {
      {"life_cycle/suite-held/A", "accepted", 1},
      {"life_cycle/hang/x", "slow on purpose", 2},
      {"balance/suite-held/A", "mended since", 3},
      {"fault_sweep/suite-held/A", "not run", 4}};
  // Both ids are in the baseline, so the hung test becomes known, which Fails does not count as
  // failing, and its reason names each id with its baseline reason.
  TestResult all = Result("life_cycle", TestStatus::kHung,
                          {"life_cycle/suite-held/A", "life_cycle/hang/x"});
  ApplyBaseline(baseline, "b.txt", &all);
  EXPECT_EQ(all.status, TestStatus::kKnown);
  EXPECT_FALSE(Fails(all.status));
  EXPECT_EQ(all.known.size(), 2u);
  EXPECT_TRUE(all.fresh.empty());
  EXPECT_NE(all.reason.find("life_cycle/hang/x (slow on purpose)"),
            std::string::npos)
      << all.reason;

  // With one id outside the baseline, status and reason stay as they were and only that id is
  // listed as fresh.
  TestResult some =
      Result("life_cycle", TestStatus::kFailed,
             {"life_cycle/suite-held/A", "life_cycle/suite-held/B"});
  ApplyBaseline(baseline, "b.txt", &some);
  EXPECT_EQ(some.status, TestStatus::kFailed);
  EXPECT_EQ(some.fresh, std::vector<std::string>{"life_cycle/suite-held/B"});
  EXPECT_EQ(some.reason, "as found");

  // A failure with no finding behind it (a plug-in that does not load)
  // stays a failure.
  TestResult bare = Result("load", TestStatus::kFailed, {});
  ApplyBaseline(baseline, "b.txt", &bare);
  EXPECT_EQ(bare.status, TestStatus::kFailed);

  // A test that ran out of its budget did not run every session: however
  // known its findings, it does not pass.
  TestResult cut = Result("fault_sweep", TestStatus::kTimedOut, {});
  ApplyBaseline(baseline, "b.txt", &cut);
  EXPECT_EQ(cut.status, TestStatus::kTimedOut);
  TestResult cutKnown = Result("fault_sweep", TestStatus::kTimedOut,
                               {"fault_sweep/suite-held/A"});
  ApplyBaseline(baseline, "b.txt", &cutKnown);
  EXPECT_EQ(cutKnown.status, TestStatus::kTimedOut);
  EXPECT_EQ(cutKnown.known.size(), 1u);

  // Of the tests that ran, what they no longer find; a test not run, or cut
  // short by its budget, says nothing.
  TestResult balance = Result("balance", TestStatus::kPassed, {});
  std::vector<BaselineEntry> gone =
      NoLongerFound(baseline, {all, balance, cut});
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].id, "balance/suite-held/A");
  EXPECT_EQ(gone[0].line, 3);
}

// An id already in the baseline is written with its recorded reason; a new one gets a reason
// naming the seed passed in and the session stored with its finding, each entry on a line of its
// own.
TEST(Baseline, AWrittenReasonNamesTheSeedAndTheSessionThatFoundIt) {
  TestResult r;
  r.name = "life_cycle";
  r.findings.push_back({"", "suite-not-held", "AI Preference Suite", "", false,
                        "life_cycle/reload-between-messages"});
  r.ids = {FindingId("life_cycle", "suite-not-held", "AI Preference Suite"),
           FindingId("life_cycle", "crash", "\"AI Menu\", \"AI Go\"")};
  std::vector<BaselineEntry> known = {
      {"life_cycle/crash/\"AI Menu\", \"AI Go\"", "mended next week", 3}};
  std::string text = BaselineText({r}, known, "p.so", 7);
  EXPECT_NE(
      text.find("\nlife_cycle/suite-not-held/AI Preference Suite  found "
                "by seed 7 in session life_cycle/reload-between-messages; "
                "say why it is accepted\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("\nlife_cycle/crash/\"AI Menu\", \"AI Go\"  mended next "
                      "week\n"),
            std::string::npos)
      << text;
}

}  // namespace
