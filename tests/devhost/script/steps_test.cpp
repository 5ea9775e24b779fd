// The step table is the language: every row reads back from what it writes,
// the documentation shows the table as it is, and one script uses every row
// on both builds.
#include "devhost/script/steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "devhost/script/script.h"
#include "devhost/script/step_context.h"
#include "tests/support/read_file.h"

namespace {

// A line for every row, with the words its form takes; a row added without
// one fails WritesWhatItReads.
const std::map<std::string, const char*> kSampleSteps = {
    {"no-launch", "no-launch"},
    {"startup", "startup"},
    {"notify", "notify"},
    {"shutdown", "shutdown"},
    {"open-menus", "open-menus"},
    {"choose", "choose \"Quaso Palette\""},
    {"about", "about"},
    {"send", "send \"AI Menu\" \"AI Go\" item \"A \\\"quoted\\\" item\""},
    {"press", "press \"About Dialog\" 1"},
    {"move", "move \"QuasoPalette\" -5 0x20"},
    {"dock", "dock \"QuasoPalette\" \"Standard Dock\" 0x11C00"},
    {"close", "close \"QuasoPalette\""},
    {"snapshot", "snapshot host \"host.png\" colours 2"},
    {"fail", "fail SpAcquireSuite from 3 code '!Snf'"},
    {"withhold", "withhold \"ADM Icon Suite\""},
    {"clear-faults", "clear-faults"},
    {"quirk", "quirk list 16050 64 \"line\\ttab\""},
    {"set-preference",
     "set-preference point \"QuasoPalette\" \"kADM_DPLocationStr\" 1 -2"},
    {"list", "list 16050 \"messages.txt\""},
    {"unload", "unload"},
    {"reload", "reload"},
    {"load", "load"},
    {"restart", "restart"},
    {"template", "template 16000 206 75 hidden 1 \"OK\""},
    {"quit", "quit"},
};

const std::map<std::string, const char*> kSampleExpectations = {
    {"result", "expect result kHostErrSuiteNotFound"},
    {"calls", "expect calls SpAcquireSuite 15"},
    {"call", "expect call AdmShowAlert \"\\\"Error\\\"\""},
    {"dialog",
     "expect dialog \"QuasoPalette\" at 1 2 3 4 group \"G\" code 7 visible "
     "docked as-before"},
    {"no-dialog", "expect no-dialog \"QuasoPalette\""},
    {"item", "expect item \"Error Dialog\" 3 \"fnS!\""},
    {"closed", "expect closed \"About Dialog\" ok"},
    {"checked", "expect checked \"Quaso Palette\""},
    {"unchecked", "expect unchecked \"Quaso Palette\""},
    {"menu",
     "expect menu \"Quaso Palette\" \"Tool Palettes\" \"Quaso Palette\""},
    {"alert", "expect alert \"Error: -108\""},
    {"no-alert", "expect no-alert"},
    {"preference",
     "expect preference boolean \"QuasoPalette\" \"kADM_DPVisibleStr\" true"},
    {"balanced", "expect balanced"},
    {"loaded", "expect loaded"},
    {"unloaded", "expect unloaded"},
    {"globals", "expect globals held"},
    {"blocks", "expect blocks 0"},
    {"access-references", "expect access-references 1"},
    {"holds", "expect holds \"ADM Dialog Suite\" 1"},
    {"notifiers", "expect notifiers \"AI Application Started Notifier\" 1"},
};

ScriptStep Parse(const std::string& line) {
  ScriptStep step;
  std::string why;
  EXPECT_TRUE(ParseStepLine(line, &step, &why)) << line << ": " << why;
  return step;
}

void ExpectSame(const ScriptStep& a, const ScriptStep& b) {
  EXPECT_EQ(a.row, b.row);
  EXPECT_EQ(a.verb, b.verb);
  EXPECT_EQ(a.what, b.what);
  ASSERT_EQ(a.args.size(), b.args.size());
  for (size_t i = 0; i < a.args.size(); ++i) {
    EXPECT_EQ(a.args[i].text, b.args[i].text) << "word " << i;
    EXPECT_EQ(a.args[i].quoted, b.args[i].quoted) << "word " << i;
  }
}

void WalkRows(const std::vector<StepRow>& rows,
              const std::map<std::string, const char*>& samples) {
  for (const StepRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto sample = samples.find(row.name);
    ASSERT_NE(sample, samples.end()) << "no sample line for this row";
    ScriptStep first = Parse(sample->second);
    ASSERT_EQ(first.row, &row);
    std::string written = FormatStep(first);
    ScriptStep again = Parse(written);
    ExpectSame(first, again);
    EXPECT_EQ(FormatStep(again), written);
    // The usage text starts with what a line starts with.
    std::string usage = row.usage;
    std::string start =
        first.expectation() ? "expect " + first.what : first.verb;
    EXPECT_EQ(usage.compare(0, start.size(), start), 0) << usage;
  }
  EXPECT_EQ(rows.size(), samples.size()) << "a sample for a row that is gone";
}

TEST(Steps, EveryStepWritesWhatItReads) {
  WalkRows(ActionRows(), kSampleSteps);
}

TEST(Steps, EveryExpectationWritesWhatItReads) {
  WalkRows(ExpectationRows(), kSampleExpectations);
}

TEST(Steps, BuiltStepsAreTheTablesOwn) {
  ScriptStep step = BuildStep("press", {Text("Error Dialog"), Word(1)});
  EXPECT_EQ(step.text, "press \"Error Dialog\" 1");
  EXPECT_EQ(step.row, FindAction("press"));
  ScriptStep expectation = BuildExpectation("no-dialog", {Text("a \"b\"")});
  EXPECT_EQ(FormatStep(expectation), "expect no-dialog \"a \\\"b\\\"\"");
  EXPECT_EQ(FindAction("expect"), nullptr);
  EXPECT_EQ(FindExpectation("frobnicate"), nullptr);
}

#ifndef _WIN32
// A death test starts the program again; under Wine that costs seconds, and
// the check is the same on both builds.
TEST(StepsDeathTest, AStepTheTableRefusesIsAFaultOfTheCaller) {
  EXPECT_DEATH(BuildStep("press", {Text("Error Dialog"), Text("one")}),
               "internal fault: the step \"press \\\"Error Dialog\\\" "
               "\\\"one\\\"\" is not one the script language takes");
}
#endif

TEST(Steps, TheDocumentationShowsTheTable) {
  std::string doc = ReadFile(QUASO_SOURCE_DIR "/docs/session-scripts.md");
  const std::string open = "<!-- steps -->\n", close = "<!-- /steps -->";
  size_t from = doc.find(open), to = doc.find(close);
  ASSERT_NE(from, std::string::npos)
      << "docs/session-scripts.md lost its marks";
  ASSERT_NE(to, std::string::npos);
  from += open.size();
  EXPECT_EQ(doc.substr(from, to - from), "\n" + StepTablesMarkdown() + "\n")
      << "put this between the marks in docs/session-scripts.md:\n\n"
      << StepTablesMarkdown();
}

TEST(Steps, EveryRowIsUsedByTheEveryStepScript) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(LoadScript(
      QUASO_SOURCE_DIR "/tests/devhost/program/every_step.txt", &steps, &error))
      << error;
  std::set<const StepRow*> used;
  for (const ScriptStep& step : steps) used.insert(step.row);
  for (const auto* rows : {&ActionRows(), &ExpectationRows()})
    for (const StepRow& row : *rows)
      EXPECT_TRUE(used.count(&row)) << "every_step.txt never uses " << row.name;
}

// What a script's run says of a dialog keeps its numbers with the host's
// tracing off: the words are for a person, not for the trace.
TEST(Steps, BoundsInWhatARunSaysWhateverTheTracing) {
  for (bool tracing : {true, false}) {
    DevHost host;
    host.set_tracing(tracing);
    EXPECT_EQ(DescribeRect({10, -20, 222, 132}), "(10, -20, 222, 132)")
        << (tracing ? "tracing" : "not tracing");
  }
}

// The code around the table asks a step's role, never its verb: each role
// the runner and the validator rely on is on the one row that plays it,
// and a step parsed from a script knows it.
TEST(Steps, EachRoleIsOnTheRowThatPlaysIt) {
  const std::map<StepRole, std::string> players = {
      {StepRole::kOpensHost, "no-launch"},
      {StepRole::kTemplate, "template"},
      {StepRole::kQuit, "quit"},
      {StepRole::kFailsCalls, "fail"},
      {StepRole::kSendsMessage, "send"}};
  for (const StepRow& row : ActionRows()) {
    auto player = std::find_if(players.begin(), players.end(),
                               [&](auto& p) { return p.first == row.role; });
    if (player == players.end())
      EXPECT_EQ(row.role, StepRole::kOrdinary) << row.name;
    else
      EXPECT_EQ(player->second, row.name);
  }
  for (const StepRow& row : ExpectationRows())
    EXPECT_EQ(row.role, StepRole::kOrdinary) << row.name;
  for (const auto& [role, verb] : players) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseScript(std::string(kSampleSteps.at(verb)) + "\n", "case",
                            &steps, &error))
        << error;
    EXPECT_TRUE(steps[0].Is(role)) << verb;
    EXPECT_FALSE(steps[0].Is(StepRole::kOrdinary)) << verb;
  }
}

}  // namespace
