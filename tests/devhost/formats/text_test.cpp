// The numbers of the host's text formats (templates files, session
// scripts): each form they are written in, and nothing else.
#include "devhost/formats/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextNumbers, EachWrittenFormReads) {
  struct Case {
    std::string word;
    int32_t value;
  } cases[] = {
      {"0", 0},
      {"-2147483648", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"0x3E80", 0x3E80},
      {"0XfF", 255},
      {"0xFFFFFFFF", -1},
      {"'!Snf'", 0x21536E66},
  };
  for (const Case& c : cases) {
    int32_t value = 7;
    EXPECT_TRUE(ParseNumber({c.word, false}, &value)) << c.word;
    EXPECT_EQ(value, c.value) << c.word;
  }
}

// Found by the templates file's fuzz target: the hexadecimal form took
// what strtoul takes around the digits.
TEST(TextNumbers, NothingButTheDigitsAfter0x) {
  const std::string words[] = {
      std::string("0x38\0", 5),  // a zero byte ended the word
      "0x0x12",                  // a second prefix
      "0x\v12",                  // a blank before the digits
      "0x\f-1",                  // and a sign after it
      "0x+1",
      "0x-1",
      "0x12g",
      "0x",
      "0x123456789",
      "12x",
      "'abc'",
      "-",
      "2147483648",
  };
  for (const std::string& word : words) {
    int32_t value = 7;
    EXPECT_FALSE(ParseNumber({word, false}, &value)) << word;
    EXPECT_EQ(value, 7) << word;
  }
  int32_t value = 0;
  EXPECT_FALSE(ParseNumber({"12", true}, &value)) << "quoted";
}

}  // namespace
