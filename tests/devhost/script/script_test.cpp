// Session scripts are read whole before anything runs: a bad line is named
// by file and line with what is wrong, and no step comes out.
#include "devhost/script/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct BadLine {
  const char* line;
  const char* says;  // part of the reason
};

void PrintTo(const BadLine& c, std::ostream* out) { *out << c.line; }

class BadScript : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScript, NamesFileLineAndReasonAndRunsNothing) {
  // The bad line comes third, after a comment and a good step.
  std::string text =
      std::string("# a session\nabout\n") + GetParam().line + "\nquit\n";
  // Starts with one step so the test can see that a refused script leaves the vector as given.
  std::vector<ScriptStep> steps(1);
  std::string error;
  EXPECT_FALSE(ParseScript(text, "s.txt", &steps, &error));
  // rfind from position 0 matches only at the start, so the error must begin with file and line;
  // the comment line counts, making the bad line the third.
  EXPECT_EQ(error.rfind("s.txt:3: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
  EXPECT_EQ(steps.size(), 1u) << "the steps given were replaced";
}

// 99999999999 does not fit in 32 bits, so it is refused as a number even though it is all digits.
const BadLine kBadLines[] = {
    {"jump", "unknown step \"jump\""},
    {"\"about\"", "begins with a verb"},
    {"choose", "too few words"},
    {"about now", "too many words"},
    {"move \"P\" 1 left", "\"left\" is not a number"},
    {"move \"P\" 1 99999999999", "is not a number"},
    {"choose \"unclosed", "not closed"},
    {"choose \"bad \\q escape\"", "unknown escape"},
    {"expect", "expect what?"},
    {"expect weather \"fine\"", "expect what?"},
    {"expect closed \"About Dialog\" maybe", "must be one of ok|cancel"},
    {"expect dialog \"P\" at 1 2 3", "\"at\" needs 4 more word(s)"},
    {"expect dialog \"P\" sideways", "is not a clause"},
    {"expect preference integer \"P\" \"K\" ten", "as in the preference file"},
    {"fail SpAcquireSuite 0 code 1", "N from 1"},
    {"fail SpAcquireSuite every code", "a fault is"},
    {"snapshot host \"a.png\" colours", "a snapshot is"},
    {"template 1 2 3 shown 1", "a template is"},
    {"expect result '!Sn'", "\"'!Sn'\" is not a code: write its name"},
    {"expect result kHostErrNotFund", "is not a code"},
    {"expect result \"kHostErrNotFound\"", "is not a code"},
    {"fail SpFreeBlock 1 code kHostErrNotFund", "a fault is"},
    {"fail SpFreeBlock from 0 code 1", "a fault is"},
    {"send \"AI Menu\" \"AI Go\" item", "a message is"},
    {"send \"AI Menu\" \"AI Go\" someone-elses", "a message is"},
    {"quirk true", "a quirk is"},
    {"quirk list 16050 2000 \"x\"", "a quirk is"},
    {"quirk colour 3", "must be one of fill|true|list"},
    {"set-preference integer \"P\" \"K\" ten", "as in the preference file"},
};

INSTANTIATE_TEST_SUITE_P(Lines, BadScript, ::testing::ValuesIn(kBadLines));

TEST(Script, ReadsStepsWithTheirLinesAndArguments) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(
      ParseScript("\n# c\r\n  about\r\nexpect result '!Snf'\n"
                  "fail Op every code 0xFFFFFF94\n"
                  "expect dialog \"A B\" at 1 -2 3 4 as-before\n"
                  "expect result kHostErrNotFound\n"
                  "fail Op from 2 code kHostErrOutOfMemory\n",
                  "s.txt", &steps, &error))
      << error;
  ASSERT_EQ(steps.size(), 6u);
  // Words are counted after the verb or the expectation's kind: in "fail Op every code 0xFFFFFF94"
  // the code is word 3, and 0xFFFFFF94 read as a signed 32-bit value is -108; a code's name reads
  // as its number.
  EXPECT_EQ(steps[4].Int(0), 0x214E6F46);
  EXPECT_EQ(steps[5].Int(4), -108);
  EXPECT_EQ(steps[0].Where(), "s.txt:3");
  EXPECT_EQ(steps[0].verb, "about");
  EXPECT_EQ(steps[1].what, "result");
  // The four characters of '!Snf' are packed first to last, high byte first: 0x21, 0x53, 0x6E,
  // 0x66.
  EXPECT_EQ(steps[1].Int(0), 0x21536E66);
  EXPECT_EQ(steps[2].Int(3), -108);
  EXPECT_EQ(steps[3].Str(0), "A B");
  // In "A B" at 1 -2 3 4, word 0 is the text without quotes and word 3 is -2.
  EXPECT_EQ(steps[3].Int(3), -2);
}

// The steps a validator reproducer is written in.
TEST(Script, ReadsTheStepsOfAReproducer) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ParseScript(
      "no-launch\nfail SpAllocateBlock from 2 code -108\nquirk true 256\n"
      "startup\nnotify\nsend \"AI Menu\" \"AI Go\" item \"Quaso\"\n"
      "send \"AI Notifier\" \"AI Notify\" foreign-notifier\n"
      "quirk list 16050 64 \"999\"\nshutdown\n",
      "r.txt", &steps, &error))
      << error;
  // Each of the nine lines is a step; signed decimals are numbers, and quoted words come back
  // without their quotes.
  ASSERT_EQ(steps.size(), 9u);
  EXPECT_EQ(steps[1].Str(1), "from");
  EXPECT_EQ(steps[1].Int(4), -108);
  EXPECT_EQ(steps[2].Int(1), 256);
  EXPECT_EQ(steps[5].Str(3), "Quaso");
  EXPECT_EQ(steps[6].Str(2), "foreign-notifier");
  EXPECT_EQ(steps[7].Int(2), 64);
}

TEST(Script, AMissingFileIsNamed) {
  std::vector<ScriptStep> steps;
  std::string error;
  EXPECT_FALSE(LoadScript("/no/such/session.txt", &steps, &error));
  EXPECT_NE(error.find("cannot read script \"/no/such/session.txt\""),
            std::string::npos)
      << error;
}

}  // namespace
