// Shrinking a reproducer: ddmin against oracles whose answer is known, the
// rounds handed to the replay child and what it reports back, and the
// legality a legal finding's candidates must keep.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "devhost/core/trace.h"
#include "devhost/validate/ddmin.h"
#include "devhost/validate/shrink_batch.h"
#include "devhost/validate/shrink_legality.h"
#include "host/names.h"

namespace {

using Shows = std::function<bool(const Candidate&)>;

bool Has(const Candidate& c, size_t i) {
  return std::find(c.begin(), c.end(), i) != c.end();
}

// Shows it when every element of `needed` is kept.
Shows Needs(Candidate needed) {
  return [needed](const Candidate& c) {
    return std::all_of(needed.begin(), needed.end(),
                       [&](size_t i) { return Has(c, i); });
  };
}

Candidate Range(size_t n) {
  Candidate all;
  for (size_t i = 0; i < n; ++i) all.push_back(i);
  return all;
}

// Runs ddmin on 0..n-1 with `shows` as the child would answer a round;
// counts the rounds and every candidate asked.
struct Shrunk {
  Candidate kept;
  int rounds = 0;
  std::vector<Candidate> asked;
};

Shrunk Shrink(size_t n, const Shows& shows) {
  Shrunk run;
  run.kept = Ddmin(Range(n), [&](const std::vector<Candidate>& round) {
    ++run.rounds;
    for (size_t i = 0; i < round.size(); ++i) {
      run.asked.push_back(round[i]);
      if (shows(round[i])) return i;
    }
    return round.size();
  });
  return run;
}

struct DdminCase {
  const char* what;
  size_t n;
  Shows shows;
  Candidate expected;
};

TEST(Ddmin, KeepsWhatTheFindingNeedsAndNothingElse) {
  const DdminCase cases[] = {
      {"one step of twenty", 20, Needs({3}), {3}},
      {"the first and the last", 20, Needs({0, 19}), {0, 19}},
      {"five scattered over thirty",
       30,
       Needs({4, 5, 6, 17, 29}),
       {4, 5, 6, 17, 29}},
      {"a neighbour pair of an odd length", 7, Needs({5, 6}), {5, 6}},
      {"every step", 6, Needs({0, 1, 2, 3, 4, 5}), {0, 1, 2, 3, 4, 5}},
      {"a sequence of one", 1, Needs({0}), {0}},
      {"nothing at all: shown with no step", 9, Needs({}), {}},
      {"a step that must go with it: 2 without 7",
       10,
       [](const Candidate& c) { return Has(c, 2) && !Has(c, 7); },
       {2}},
      {"a fault failed on purpose before the message it fails",
       24,
       [](const Candidate& c) {
         // step 8 fails the call that step 15 makes, after a start-up (1)
         return Has(c, 1) && Has(c, 8) && Has(c, 15);
       },
       {1, 8, 15}},
  };
  for (const DdminCase& c : cases) {
    Shrunk run = Shrink(c.n, c.shows);
    EXPECT_EQ(run.kept, c.expected) << c.what;
    // 1-minimal: no single element of what is kept can go.
    for (size_t i : run.kept) {
      Candidate less;
      for (size_t j : run.kept)
        if (j != i) less.push_back(j);
      EXPECT_FALSE(c.shows(less)) << c.what << ": " << i << " could go";
    }
    // Nothing is replayed twice.
    std::set<Candidate> distinct(run.asked.begin(), run.asked.end());
    EXPECT_EQ(distinct.size(), run.asked.size()) << c.what;
  }
}

TEST(Ddmin, EndsOneMinimalWhereTheOracleIsNotMonotone) {
  // Shown when an odd number of 1, 3 and 5 is kept: taking two of them
  // away shows it again, so no chunk rule alone finds the answer.
  Shows odd = [](const Candidate& c) {
    return (Has(c, 1) + Has(c, 3) + Has(c, 5)) % 2 == 1;
  };
  Shrunk run = Shrink(8, odd);
  ASSERT_TRUE(odd(run.kept));
  for (size_t i : run.kept) {
    Candidate less = run.kept;
    less.erase(std::find(less.begin(), less.end(), i));
    EXPECT_FALSE(odd(less)) << i << " could go";
  }
}

TEST(Ddmin, AsksARoundAtATimeAndFewOfThem) {
  // One step of 64: halving finds it in a round a halving, with a round
  // more to see that it cannot go; a process a round, not a candidate.
  Shrunk run = Shrink(64, Needs({41}));
  EXPECT_EQ(run.kept, Candidate{41});
  EXPECT_LE(run.rounds, 8);
  EXPECT_GT(run.asked.size(), static_cast<size_t>(run.rounds));
}

TEST(Ddmin, SplitsIntoNearEqualChunksInOrder) {
  std::vector<Candidate> chunks = SplitCandidate({1, 2, 3, 4, 5, 6, 7}, 3);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0], (Candidate{1, 2}));
  EXPECT_EQ(chunks[1], (Candidate{3, 4}));
  EXPECT_EQ(chunks[2], (Candidate{5, 6, 7}));
}

class ShrinkBatchTest : public ::testing::Test {
 protected:
  void TearDown() override { remove(file_.c_str()); }
  std::string file_ = ::testing::TempDir() + "quaso-shrink-test.txt";
};

TEST_F(ShrinkBatchTest, TheBatchReadsBackAsWritten) {
  CandidateBatch batch;
  batch.script = "/tmp/a b/random_messages+4.txt";
  batch.target = "crash \"AI Menu\", \"AI Go\"";
  batch.seconds = 2.5;
  batch.legalOnly = true;
  batch.candidates = {{0, 1, 2}, {}, {7}};
  std::string error;
  ASSERT_TRUE(WriteCandidateBatch(file_, batch, &error)) << error;
  CandidateBatch back;
  ASSERT_TRUE(ReadCandidateBatch(file_, &back, &error)) << error;
  EXPECT_EQ(back.script, batch.script);
  EXPECT_EQ(back.target, batch.target);
  EXPECT_EQ(back.seconds, 2.5);
  EXPECT_TRUE(back.legalOnly);
  EXPECT_EQ(back.candidates, batch.candidates);
}

struct OutcomeCase {
  const char* what;
  std::vector<std::string> lines;  // as the child wrote them
  bool timedOut;
  // per candidate: "replayed KEY...", "crash SUBJECT", "hang SUBJECT", "-"
  std::vector<std::string> expected;
};

std::string Describe(const CandidateOutcome& o) {
  switch (o.kind) {
    case CandidateOutcome::kNotReached:
      return "-";
    case CandidateOutcome::kStopped:
      return o.facts.at(0).Key();
    case CandidateOutcome::kReplayed: {
      std::string out = "replayed";
      for (const ShrinkFact& f : o.facts) out += " " + f.Key();
      if (!o.hostile.empty()) out += " (hostile: " + o.hostile + ")";
      return out;
    }
  }
  return "?";
}

TEST_F(ShrinkBatchTest, EachCandidateIsReplayedOrStoppedInItsMessage) {
  const std::string go = "\"AI Menu\", \"AI Go\"";
  const std::string about = "\"SP Interface\", \"About\"";
  const OutcomeCase cases[] = {
      {"two replayed, the third never reached",
       {"B 0", "M " + about, "D ", "F suite-held\tSP Blocks Suite\tkept", "E 0",
        "B 1", "X About before start-up", "E 1"},
       false,
       {"replayed suite-held SP Blocks Suite",
        "replayed (hostile: About before start-up)", "-"}},
      {"a crash inside the innermost message not answered",
       {"B 0", "E 0", "B 1", "M " + about, "D ", "M " + go, "M inner", "D "},
       false,
       {"replayed", "crash " + go, "-"}},
      {"a crash between messages",
       {"B 2", "M " + go, "D "},
       false,
       {"-", "-", "crash outside a message"}},
      {"the watchdog's line",
       {"B 1", "M " + go, "H 1"},
       false,
       {"-", "hang " + go, "-"}},
      {"the validator's own limit",
       {"B 0", "M " + about},
       true,
       {"hang " + about, "-", "-"}},
      {"a line cut short by the crash says nothing",
       {"B 0", "F suite-held\tA\tx", "E 0", "B 1", "F suite-he"},
       false,
       {"replayed suite-held A", "crash outside a message", "-"}},
  };
  for (const OutcomeCase& c : cases) {
    FILE* f = fopen(file_.c_str(), "wb");
    ASSERT_TRUE(f);
    for (size_t i = 0; i < c.lines.size(); ++i)
      fprintf(f, "%s%s", c.lines[i].c_str(),
              // the last line of a cut-short case has no end
              std::string(c.what).find("cut short") != std::string::npos &&
                      i + 1 == c.lines.size()
                  ? ""
                  : "\n");
    fclose(f);
    std::vector<CandidateOutcome> got =
        ReadCandidateOutcomes(file_, 3, c.timedOut);
    ASSERT_EQ(got.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(Describe(got[i]), c.expected[i])
          << c.what << ", candidate " << i;
  }
}

struct JudgeCase {
  const char* what;
  std::vector<std::pair<const char*, const char*>> messages;
  bool hostile;
};

TEST(ShrinkLegality, MessagesAreJudgedByTheTableOfHostActions) {
  const char* sp = kCallerSpInterface;
  const JudgeCase cases[] = {
      {"a whole run",
       {{sp, kSelectorStartup},
        {kCallerAiNotifier, kSelectorAiNotify},
        {kCallerAiMenu, kSelectorAiGo},
        {sp, kSelectorAbout},
        {kCallerAiMenu, "Validator Unknown Selector"},
        {sp, kSelectorShutdown}},
       false},
      {"About before start-up", {{sp, kSelectorAbout}}, true},
      {"a second start-up",
       {{sp, kSelectorStartup}, {sp, kSelectorStartup}},
       true},
      {"two notifications in a run",
       {{sp, kSelectorStartup},
        {kCallerAiNotifier, kSelectorAiNotify},
        {kCallerAiNotifier, kSelectorAiNotify}},
       true},
      {"one notification in each of two runs",
       {{sp, kSelectorStartup},
        {kCallerAiNotifier, kSelectorAiNotify},
        {sp, kSelectorShutdown},
        {sp, kSelectorStartup},
        {kCallerAiNotifier, kSelectorAiNotify}},
       false},
      {"unload and reload before start-up",
       {{kCallerSpAccess, kSelectorUnload}, {kCallerSpAccess, kSelectorReload}},
       false},
      {"an unknown message before start-up",
       {{"Validator Unknown Caller", "Validator Unknown Selector"}},
       true},
      {"a menu choice after shut-down",
       {{sp, kSelectorStartup},
        {sp, kSelectorShutdown},
        {kCallerAiMenu, kSelectorAiGo}},
       true},
  };
  for (const JudgeCase& c : cases) {
    ActionJudge judge;
    for (const auto& [caller, selector] : c.messages)
      judge.Message(RenderArgsNow(caller, selector));
    EXPECT_EQ(!judge.hostile().empty(), c.hostile)
        << c.what << ": " << judge.hostile();
  }
}

// A "send" step by the handle it gives; a "fail" step by whether the call
// can tell the plug-in it failed.
TEST(ShrinkLegality, ASendOrFailStepIsJudgedByWhatTheHostDoes) {
  const struct {
    const char* line;
    bool hostile;
  } cases[] = {
      {"send \"AI Menu\" \"AI Go\" item \"Broken Menu Item\"", false},
      {"send \"AI Notifier\" \"AI Notify\" notifier", false},
      {"send \"AI Menu\" \"Validator Unknown Selector\" null", false},
      {"send \"Validator Unknown Caller\" \"Validator Unknown Selector\"",
       false},
      {"send \"AI Menu\" \"AI Go\" null", true},
      {"send \"AI Menu\" \"AI Update\"", true},
      {"send \"AI Menu\" \"Validator Unknown Selector\" foreign-item", true},
      {"send \"AI Notifier\" \"AI Notify\" foreign-notifier", true},
      {"fail \"SpAcquirePlugin\" 1 code kHostErrOutOfMemory", false},
      {"fail \"AdmDialogCreate\" from 2 code kErrorStop", false},
      {"fail \"AdmDialogSetDestroyProc\" 1 code kHostErrOutOfMemory", true},
      {"fail \"AdmDialogIsVisible\" every code kErrorStop", true},
      {"fail \"AdmDialogModal\" 1 code kHostErrOutOfMemory", true},
  };
  for (const auto& c : cases) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseScript(std::string("no-launch\nstartup\n") + c.line + "\n",
                            "case", &steps, &error))
        << error;
    std::string why = HostileSteps(steps);
    EXPECT_EQ(!why.empty(), c.hostile) << c.line << ": " << why;
    if (c.hostile) EXPECT_NE(why.find("case:3"), std::string::npos) << why;
  }
}

}  // namespace
