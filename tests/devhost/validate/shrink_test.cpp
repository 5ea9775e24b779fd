// Shrinking a reproducer: ddmin against oracles whose answer is known, the
// rounds handed to the replay child and what it reports back, and the
// legality a legal finding's candidates must keep.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "devhost/core/trace.h"
#include "devhost/validate/shrink/ddmin.h"
#include "devhost/validate/shrink/shrink_batch.h"
#include "devhost/validate/shrink/shrink_legality.h"
#include "devhost/validate/shrink/shrink_script.h"
#include "devhost/validate/shrink/shrink_target.h"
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

std::vector<DdminCase> DdminCases() {
  return {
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
}

TEST(Ddmin, KeepsWhatTheFindingNeedsAndNothingElse) {
  for (const DdminCase& c : DdminCases()) {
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

// A child that answers `budget` candidates and stops, as a crash or a hang
// in the last of them stops it: what it asked, with the answers, and what
// it kept when it was not stopped.
struct Stopping {
  Candidate kept;
  std::vector<Candidate> asked;
  Answers answers;
  bool stopped = false;
};

Stopping ShrinkUntilStopped(size_t n, const Shows& shows, size_t budget,
                            const Answers& known) {
  Stopping run;
  run.kept = Ddmin(
      Range(n),
      [&](const std::vector<Candidate>& round) {
        for (size_t i = 0; i < round.size(); ++i) {
          // A stopped child asks nothing more: nothing shows from here on,
          // and none of it counts.
          if (run.stopped) return round.size();
          run.asked.push_back(round[i]);
          run.answers[round[i]] = shows(round[i]);
          run.stopped = run.asked.size() == budget;
          if (shows(round[i])) return i;
        }
        return round.size();
      },
      known);
  return run;
}

// Started again with every answer its forerunners got, stopped or not, a
// child asks only what none of them asked, in the order one child alone
// would have, and keeps what it keeps, wherever the stops fell.
TEST(Ddmin, GoesOnWhereAStoppedRunStoppedToTheSameEnd) {
  std::vector<DdminCase> cases = DdminCases();
  cases.push_back({"odd of 1, 3 and 5 (not monotone)",
                   8,
                   [](const Candidate& c) {
                     return (Has(c, 1) + Has(c, 3) + Has(c, 5)) % 2 == 1;
                   },
                   {}});
  for (const DdminCase& c : cases) {
    Shrunk whole = Shrink(c.n, c.shows);
    // A stop in each candidate in turn, then a stop in every one; the last
    // child is never stopped.
    std::vector<std::vector<size_t>> plans;
    for (size_t k = 1; k <= whole.asked.size(); ++k) plans.push_back({k});
    plans.push_back(std::vector<size_t>(whole.asked.size(), 1));
    for (std::vector<size_t> plan : plans) {
      plan.push_back(SIZE_MAX);
      Answers known;
      std::vector<Candidate> asked;
      Candidate kept;
      size_t children = 0;
      for (size_t budget : plan) {
        Stopping child = ShrinkUntilStopped(c.n, c.shows, budget, known);
        ++children;
        asked.insert(asked.end(), child.asked.begin(), child.asked.end());
        known.insert(child.answers.begin(), child.answers.end());
        kept = child.kept;
        if (!child.stopped) break;
      }
      std::string what = std::string(c.what) + ", stopped after " +
                         std::to_string(plan.front()) + " in " +
                         std::to_string(children) + " children";
      EXPECT_EQ(kept, whole.kept) << what;
      EXPECT_EQ(asked, whole.asked) << what;
      // A child for each stop, and one that ends.
      EXPECT_EQ(children, plan.size()) << what;
    }
  }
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
  ShrinkBatch batch;
  batch.script = "/tmp/a b/random_messages+4.txt";
  batch.seconds = 2.5;
  batch.seen = {"suite-held SP Blocks Suite", "crash \"AI Menu\", \"AI Go\""};
  CandidateOutcome whole;
  whole.kind = CandidateOutcome::kReplayed;
  whole.facts = {{"suite-held", "SP Blocks Suite", "kept\tonce"},
                 {"reserved-slot", "AI Menu Suite slot 3", "called"}};
  whole.hostile = "About before start-up";
  CandidateOutcome crashed;
  crashed.kind = CandidateOutcome::kStopped;
  crashed.facts = {{"crash", "\"AI Menu\", \"AI Go\"", "the replay crashed"}};
  CandidateOutcome nothing;
  nothing.kind = CandidateOutcome::kReplayed;
  batch.answered = {{{0, 1, 2}, whole}, {{}, crashed}, {{7}, nothing}};
  std::string error;
  ASSERT_TRUE(WriteShrinkBatch(file_, batch, &error)) << error;
  ShrinkBatch back;
  ASSERT_TRUE(ReadShrinkBatch(file_, &back, &error)) << error;
  EXPECT_EQ(back.script, batch.script);
  EXPECT_EQ(back.seconds, 2.5);
  EXPECT_EQ(back.seen, batch.seen);
  ASSERT_EQ(back.answered.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const CandidateOutcome& want = batch.answered[i].outcome;
    const CandidateOutcome& got = back.answered[i].outcome;
    EXPECT_EQ(back.answered[i].steps, batch.answered[i].steps) << i;
    EXPECT_EQ(got.kind, want.kind) << i;
    EXPECT_EQ(got.hostile, want.hostile) << i;
    ASSERT_EQ(got.facts.size(), want.facts.size()) << i;
    for (size_t f = 0; f < want.facts.size(); ++f) {
      // As the progress file gives them back, and the child compares them.
      ShrinkFact plain = AsWritten(want.facts[f]);
      EXPECT_EQ(got.facts[f].Key(), plain.Key()) << i;
      EXPECT_EQ(got.facts[f].text, plain.text) << i;
    }
  }
  EXPECT_EQ(back.answered[0].outcome.facts[0].text, "kept once");
}

struct OutcomeCase {
  const char* what;
  std::vector<std::string> lines;  // as the child wrote them
  bool timedOut;
  // per candidate begun: "STEPS: replayed KEY...", "STEPS: crash SUBJECT",
  // "STEPS: hang SUBJECT"; then "kept STEPS" when it ended
  std::vector<std::string> expected;
};

std::string Describe(const Answered& a) {
  std::string out;
  for (size_t step : a.steps)
    out += (out.empty() ? "" : " ") + std::to_string(step);
  out += ":";
  const CandidateOutcome& o = a.outcome;
  switch (o.kind) {
    case CandidateOutcome::kNotReached:
      return out + " -";
    case CandidateOutcome::kStopped:
      return out + " " + o.facts.at(0).Key() + (o.hostile.empty() ? "" : " ?");
    case CandidateOutcome::kReplayed: {
      out += " replayed";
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
      {"two replayed, then the end of delta debugging",
       {"B 0\t0 1 2", "M " + about, "D ", "F suite-held\tSP Blocks Suite\tkept",
        "E 0", "B 1\t1 2", "X About before start-up", "E 1", "K 0 1 2"},
       false,
       {"0 1 2: replayed suite-held SP Blocks Suite",
        "1 2: replayed (hostile: About before start-up)", "kept 0 1 2"}},
      {"a crash inside the innermost message not answered",
       {"B 0\t3", "E 0", "B 1\t", "M " + about, "D ", "M " + go, "M inner",
        "D "},
       false,
       {"3: replayed", ": crash " + go}},
      {"a crash between messages, its hostility not counted",
       {"B 0\t4 5", "M " + go, "D ", "X About before start-up"},
       false,
       {"4 5: crash outside a message"}},
      {"the watchdog's line",
       {"B 0\t1", "E 0", "B 1\t2", "M " + go, "H 1"},
       false,
       {"1: replayed", "2: hang " + go}},
      {"the watchdog's line for another candidate",
       {"B 0\t1", "E 0", "B 1\t2", "H 0", "M " + go},
       false,
       {"1: replayed", "2: crash " + go}},
      {"the validator's own limit",
       {"B 0\t0 1", "M " + about},
       true,
       {"0 1: hang " + about}},
      {"nothing delta debugging could keep: an empty candidate",
       {"B 0\t", "F hang\tx\ty", "E 0", "K "},
       false,
       {": replayed hang x", "kept "}},
      {"a line cut short by the crash says nothing",
       {"B 0\t0", "F suite-held\tA\tx", "E 0", "B 1\t1", "F suite-he"},
       false,
       {"0: replayed suite-held A", "1: crash outside a message"}},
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
    ChildProgress got = ReadChildProgress(file_, c.timedOut);
    std::vector<std::string> described;
    for (const Answered& a : got.answered) described.push_back(Describe(a));
    if (got.finished) {
      std::string kept = "kept ";
      for (size_t i = 0; i < got.kept.size(); ++i)
        kept += (i ? " " : "") + std::to_string(got.kept[i]);
      described.push_back(kept);
    }
    EXPECT_EQ(described, c.expected) << c.what;
  }
}

// The validator and the child choose alike what a reproducer keeps: the
// first finding no earlier reproducer showed, legal when all of it was.
TEST(ShrinkTarget, TheFirstFindingNotSeenLegalWhenTheSessionWas) {
  const ShrinkFact a{"suite-held", "SP Blocks Suite", "kept"};
  const ShrinkFact b{"crash", "\"AI Menu\", \"AI Go\"", "crashed"};
  const struct {
    const char* what;
    std::vector<ShrinkFact> facts;
    std::vector<std::string> seen;
    const char* hostile;  // of the whole replay
    const char* step;     // the script's one step
    const char* key;      // "" when there is nothing to keep
    bool legalOnly;
  } cases[] = {
      {"the first",
       {a, b},
       {},
       "",
       "startup",
       "suite-held SP Blocks Suite",
       true},
      {"the first not seen",
       {a, b},
       {a.Key()},
       "",
       "startup",
       "crash \"AI Menu\", \"AI Go\"",
       true},
      {"all seen: the first",
       {a, b},
       {b.Key(), a.Key()},
       "",
       "startup",
       "suite-held SP Blocks Suite",
       true},
      {"a hostile replay",
       {b},
       {},
       "About before start-up",
       "startup",
       "crash \"AI Menu\", \"AI Go\"",
       false},
      {"a hostile step",
       {b},
       {},
       "",
       "send \"AI Menu\" \"AI Go\" null",
       "crash \"AI Menu\", \"AI Go\"",
       false},
      {"nothing shown", {}, {}, "", "startup", "", false},
  };
  for (const auto& c : cases) {
    ReproducerScript script;
    std::string error;
    ASSERT_TRUE(ParseScript(std::string("no-launch\n") + c.step + "\n", "case",
                            &script.steps, &error))
        << error;
    CandidateOutcome whole;
    whole.kind = CandidateOutcome::kReplayed;
    whole.facts = c.facts;
    whole.hostile = c.hostile;
    ShrinkTarget target;
    bool chosen = ChooseTarget(whole, script, c.seen, &target);
    EXPECT_EQ(chosen, *c.key != 0) << c.what;
    if (!chosen) continue;
    EXPECT_EQ(target.key, c.key) << c.what;
    EXPECT_EQ(c.facts[target.fact].Key(), c.key) << c.what;
    EXPECT_EQ(target.legalOnly, c.legalOnly) << c.what;
    // A hostile candidate shows a legal session's finding not at all.
    CandidateOutcome hostile = whole;
    hostile.hostile = "a second start-up";
    EXPECT_TRUE(ShowsTarget(whole, target)) << c.what;
    EXPECT_EQ(ShowsTarget(hostile, target), !c.legalOnly) << c.what;
    CandidateOutcome other;
    other.facts = {{"hang", "elsewhere", "hung"}};
    EXPECT_FALSE(ShowsTarget(other, target)) << c.what;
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
