// A session is known by a name made from what it is: unique within its
// test, the same for any seed, and kept when the test gains sessions (a
// higher strictness), as a number is not; a shell and a file system take
// it as it is; --session picks a session by it.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "devhost/validate/session/session_name.h"
#include "devhost/validate/tests/catalogue.h"
#include "devhost/validate/verdict/verdict.h"

namespace {

TEST(SessionNames, PartsKeepOnlyWhatAShellAndAFileSystemTakeAsItIs) {
  struct Case {
    std::string text, part;
  } cases[] = {
      {"SpAcquireSuite#2", "SpAcquireSuite#2"},
      {"AI Menu Suite", "AI_Menu_Suite"},
      {"a/b", "a%2Fb"},
      {"it's \"here\"!", "it%27s_%22here%22%21"},
      {"C:\\x*?<>|", "C%3A%5Cx%2A%3F%3C%3E%7C"},
      {"$(rm) `x`;&", "%24%28rm%29_%60x%60%3B%26"},
      {"+~%", "%2B%7E%25"},
  };
  for (const Case& c : cases) EXPECT_EQ(NamePart(c.text), c.part) << c.text;
  // Codes as the trace renders them, without the quotes of four characters.
  EXPECT_EQ(CodePart(kHostErrOutOfMemory), "-108");
  EXPECT_EQ(CodePart(kErrorStop), "STOP");
  EXPECT_EQ(CodePart(kHostErrSuiteNotFound), "%21Snf");
  EXPECT_EQ(SessionName({"AI Menu Suite", "AI Go"}), "AI_Menu_Suite/AI_Go");
  EXPECT_EQ(SessionFileName("fault_sweep/once/SpAcquireSuite#2/-108"),
            "fault_sweep+once+SpAcquireSuite#2+-108");
}

// Every session's name, with the test's body run as far as its sessions
// that shape the rest: --session naming none keeps the others from running.
std::vector<std::string> Names(const char* plugin, const ValidationTest& test,
                               uint64_t seed, int strictness) {
  ValidateOptions options;
  options.plugin = plugin;
  options.seed = seed;
  options.strictness = strictness;
  options.hostile = strictness >= 9;
  options.sessionName = "no such session";
  ProgressWriter progress("");
  std::ostringstream out;
  SessionHarness harness(options, progress, out, test.name);
  test.run(harness);
  return harness.names();
}

TEST(SessionNames, UniqueInEachTestTheSameForAnySeedAndKeptAsTestsGrow) {
  for (const char* plugin : {QUASO_PLUGIN_PATH, QUASO_BROKEN_PLUGIN_PATH}) {
    for (const ValidationTest& test : ValidationTests()) {
      SCOPED_TRACE(std::string(plugin) + ", " + test.name);
      std::vector<std::string> names = Names(plugin, test, 1, 10);
      ASSERT_FALSE(names.empty());
      std::set<std::string> distinct;
      for (const std::string& name : names) {
        EXPECT_EQ(name.rfind(std::string(test.name) + "/", 0), 0u) << name;
        // '~' marks a name the harness had to tell apart from another.
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         "0123456789_.#-/%"),
                  std::string::npos)
            << name;
        EXPECT_TRUE(distinct.insert(name).second) << "twice: " << name;
      }
      EXPECT_EQ(Names(plugin, test, 2, 10), names);
      for (const std::string& name : Names(plugin, test, 1, 3))
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << name << " of strictness 3 is not one of strictness 10";
    }
  }
}

// The verdict of the balance test run with --session `picked`, and what it
// printed.
Verdict Balance(ValidateOptions options, std::string* printed) {
  options.plugin = QUASO_PLUGIN_PATH;
  options.seed = 1;
  std::string file = ::testing::TempDir() + "quaso-session-names-test.txt";
  std::ostringstream out;
  {
    ProgressWriter progress(file);
    SessionHarness harness(options, progress, out, "balance");
    FindValidationTest("balance")->run(harness);
    harness.End();
    progress.Finished();
  }
  *printed = out.str();
  Verdict verdict = JudgeReport(ReadProgress(file));
  remove(file.c_str());
  return verdict;
}

TEST(SessionNames, SessionPicksByNameOrNumberAndSaysWhenNoneMatches) {
  struct Case {
    std::string name;
    long number;
    bool runs;
    std::string says;  // part of the reason when it does not run
  } cases[] = {
      {"balance/standard", 0, true, ""},
      {"standard", 0, true, ""},  // within the test --only names
      {"", 1, true, ""},
      {"balance/standrad", 0, false,
       "--session \"balance/standrad\" names no session of balance (1 "
       "session, numbered 1 to 1, named like \"balance/standard\"); the "
       "nearest: balance/standard"},
      {"", 2, false, "--session 2: balance has no session 2 (1 session"},
  };
  for (const Case& c : cases) {
    ValidateOptions options;
    options.sessionName = c.name;
    options.session = c.number;
    std::string printed;
    Verdict verdict = Balance(options, &printed);
    SCOPED_TRACE(c.name + std::to_string(c.number) + ": " + verdict.reason());
    EXPECT_EQ(printed.find("session balance/standard (number 1): the "
                           "standard session\n") == 0,
              c.runs)
        << printed;
    EXPECT_EQ(verdict.status(),
              c.runs ? TestStatus::kPassed : TestStatus::kFailed);
    EXPECT_NE(verdict.reason().find(c.says), std::string::npos);
  }
}

}  // namespace
