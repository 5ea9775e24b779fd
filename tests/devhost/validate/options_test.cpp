// The validator's command line: every option's meaning and each error a
// person can meet.
#include "devhost/validate/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devhost/validate/child.h"

namespace {

// Puts a program name in front, as a real argv has, and points argv at the strings of the by-value
// copy, which lives until the parse returns; data() gives a writable char* since C++17.
bool Parse(std::vector<std::string> args, ValidateOptions* options,
           std::string* error) {
  args.insert(args.begin(), "validate");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  return ParseValidateOptions(static_cast<int>(argv.size()), argv.data(),
                              options, error);
}

TEST(ValidateOptions, EveryOptionKeepsItsMeaning) {
  ValidateOptions o;
  std::string error;
  ASSERT_TRUE(
      Parse({"--only", "balance", "--only", "load", "--seed", "42",
             "--strictness", "7", "--json", "r.json", "--html", "r.html",
             "--timeout", "2.5", "--session", "3", "plugin.so"},
            &o, &error))
      << error;
  // Both --only values are kept in order rather than the later one winning, unlike the
  // single-valued options tested further down.
  EXPECT_EQ(o.only, (std::vector<std::string>{"balance", "load"}));
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.strictness, 7);
  EXPECT_EQ(o.json, "r.json");
  EXPECT_EQ(o.html, "r.html");
  EXPECT_EQ(o.timeoutSeconds, 2.5);
  EXPECT_EQ(o.session, 3);
  // A number given to --session leaves the name empty.
  EXPECT_EQ(o.sessionName, "");
  EXPECT_EQ(o.plugin, "plugin.so");
  EXPECT_FALSE(o.list);
  EXPECT_FALSE(o.help);

  // A session is picked by its name too; the number stays a shorthand.
  ValidateOptions named;
  // A value that is not a whole number is read as a session's name and leaves the number at 0;
  // OneSession holds for either form.
  ASSERT_TRUE(Parse(
      {"--session", "fault_sweep/once/SpAcquireSuite#2/%21Snf", "plugin.so"},
      &named, &error))
      << error;
  EXPECT_EQ(named.sessionName, "fault_sweep/once/SpAcquireSuite#2/%21Snf");
  EXPECT_EQ(named.session, 0);
  EXPECT_TRUE(named.OneSession());

  ValidateOptions child;
  // --child and --progress parse here even though the usage text hides --child, as a later test
  // checks.
  ASSERT_TRUE(Parse({"--child", "load", "--progress", "p.txt", "x.aip"}, &child,
                    &error));
  EXPECT_EQ(child.child, "load");
  EXPECT_EQ(child.progress, "p.txt");

  // A path from the root is a plug-in on every system, not an option.
  ValidateOptions rooted;
  ASSERT_TRUE(Parse({"/plug-ins/x.aip"}, &rooted, &error)) << error;
  EXPECT_EQ(rooted.plugin, "/plug-ins/x.aip");

  ValidateOptions list;
  ASSERT_TRUE(Parse({"--list"}, &list, &error)) << error;
  EXPECT_TRUE(list.list);
  ValidateOptions help;
  ASSERT_TRUE(Parse({"--help"}, &help, &error)) << error;
  EXPECT_TRUE(help.help);
}

// CTest's validations add their own --timeout after the one given them.
TEST(ValidateOptions, AnOptionGivenAgainTakesTheLaterValue) {
  ValidateOptions o;
  std::string error;
  // The later --timeout and --seed replace the earlier ones, while --only given once stays a
  // one-element list.
  ASSERT_TRUE(Parse({"--timeout", "60", "--seed", "1", "--only", "load",
                     "--timeout", "10", "--seed", "2", "p.so"},
                    &o, &error))
      << error;
  EXPECT_EQ(o.timeoutSeconds, 10);
  EXPECT_EQ(o.seed, 2u);
  EXPECT_EQ(o.only, std::vector<std::string>{"load"});
}

TEST(ValidateOptions, DefaultsWhenNotGiven) {
  ValidateOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"plugin.so"}, &o, &error)) << error;
  // Strictness 5 goes with the 300-second budget, and the hang limit defaults to 10 seconds; the
  // seed comes from the clock but stays below a million.
  EXPECT_EQ(o.strictness, 5);
  EXPECT_EQ(o.timeoutSeconds, 300);
  EXPECT_EQ(o.hangSeconds, 10);
  EXPECT_EQ(o.session, 0);
  EXPECT_TRUE(o.only.empty());
  EXPECT_LT(o.seed, 1000000u);  // from the clock
}

// The budget grows with the sessions the strictness asks for; one given
// wins, and a call's limit stays well inside it.
TEST(ValidateOptions, TheBudgetAndACallsLimit) {
  // With no --timeout, the budget follows the strictness: level 1 gives 60 s, 5 gives 300 and 10
  // gives 600. A given --timeout wins. With --timeout 5, the default 10 s hang limit becomes 2.5,
  // half the budget here, while a given --hang-timeout below the budget is kept as it is.
  struct Case {
    std::vector<std::string> args;
    double budget, hang;
  } cases[] = {
      {{"--strictness", "1"}, 60, 10},
      {{"--strictness", "10"}, 600, 10},
      {{"--strictness", "10", "--timeout", "40"}, 40, 10},
      {{"--timeout", "5"}, 5, 2.5},
      {{"--hang-timeout", "2.5"}, 300, 2.5},
      {{"--timeout", "5", "--hang-timeout", "4"}, 5, 4},
  };
  for (const Case& c : cases) {
    ValidateOptions o;
    std::string error;
    std::vector<std::string> args = c.args;
    args.push_back("p.so");
    ASSERT_TRUE(Parse(args, &o, &error)) << error;
    // args[1] is the first option's value, which names the case when a check fails.
    EXPECT_EQ(o.timeoutSeconds, c.budget) << args[1];
    EXPECT_EQ(o.hangSeconds, c.hang) << args[1];
  }
}

TEST(ValidateOptions, EachMistakeIsNamed) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--seed"}, "--seed needs a whole number from 0"},
      {{"--seed", "x", "p"}, "--seed needs a whole number from 0, not \"x\""},
      {{"--seed", "-1", "p"}, "--seed needs a whole number from 0, not \"-1\""},
      {{"--strictness", "11", "p"},
       "--strictness needs a level from 1 to 10, not \"11\""},
      {{"--strictness", "0", "p"},
       "--strictness needs a level from 1 to 10, not \"0\""},
      {{"--timeout", "0", "p"}, "--timeout needs seconds above 0, not \"0\""},
      {{"--timeout", "nan", "p"},
       "--timeout needs seconds above 0, not \"nan\""},
      {{"--hang-timeout", "0", "p"},
       "--hang-timeout needs seconds above 0, not \"0\""},
      {{"--timeout", "5", "--hang-timeout", "5", "p"},
       "--hang-timeout 5 is not shorter than the test's budget (--timeout 5): "
       "no hang could be named; give a shorter one"},
      {{"--session", "0", "p"},
       "--session needs a session's name (like "
       "fault_sweep/once/SpAcquireSuite#2/-108) or its number from 1, not "
       "\"0\""},
      {{"p", "--only"}, "--only needs a test name (see --list)"},
      {{"p", "--json"}, "--json needs a file name"},
      {{"p", "--html"}, "--html needs a file name"},
      {{"--bogus", "p"}, "unknown option --bogus"},
      {{"a.so", "b.so"},
       "more than one plug-in given (\"a.so\", \"b.so\"); validate one at a "
       "time"},
      {{}, "no plug-in given; pass the path of the library to validate"},
  };
  for (const Case& c : cases) {
    ValidateOptions o;
    std::string error;
    // The error must match the expected text exactly; that text is streamed on failure to name the
    // case.
    EXPECT_FALSE(Parse(c.args, &o, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(ValidateOptions, UsageNamesEveryOption) {
  // The usage text lists every public option and the PLUGIN operand, but must not mention --child.
  std::string usage = ValidateUsage();
  for (const char* option :
       {"--list", "--only", "--seed", "--strictness", "--json", "--html",
        "--timeout", "--hang-timeout", "--session", "PLUGIN"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  EXPECT_EQ(usage.find("--child"), std::string::npos);
}

// A child's jobs, each one argument: the file last, whatever it holds.
TEST(ValidateOptions, AChildsJobsReadBackAsGiven) {
  // The progress path holds a bar and a space, so reading it back shows that the file field, being
  // last, can hold the separator. The second job is written by hand in the same
  // test|part/parts|after|file form.
  ChildJob job{"fault_sweep", 1, 3, 42, "/tmp/a|b c/x.progress"};
  ValidateOptions child;
  std::string error;
  ASSERT_TRUE(Parse({"--progress", "log", "--gate", "--job", JobArgument(job),
                     "--job", "load|0/1|0|l.progress", "x.so"},
                    &child, &error))
      << error;
  EXPECT_TRUE(child.gate);
  ASSERT_EQ(child.childJobs.size(), 2u);
  ChildJob back;
  ASSERT_TRUE(ParseJobArgument(child.childJobs[0], &back));
  EXPECT_EQ(back.test, "fault_sweep");
  EXPECT_EQ(back.part, 1);
  EXPECT_EQ(back.parts, 3);
  EXPECT_EQ(back.after, 42);
  EXPECT_EQ(back.progress, "/tmp/a|b c/x.progress");
  // These are rejected: too few fields, a part not below parts (1/1), an after that is not a
  // number, an empty test, and a part joined by a dash instead of a slash.
  for (const char* bad : {"load", "load|0/1|0", "load|1/1|0|f", "load|0/1|x|f",
                          "|0/1|0|f", "load|0-1|0|f"})
    EXPECT_FALSE(ParseJobArgument(bad, &back)) << bad;
}

}  // namespace
