// The error reporter's code conversions, run on the host's own suites with
// the table held as PluginMain holds it.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "devhost/core/host.h"
#include "host/names.h"
#include "plugin/dialogs/error_reporter.h"
#include "plugin/shell/suite_table.h"
#include "tests/support/plugin_templates.h"

namespace {

// Copies the literal's first sizeof(HostError) bytes into a code, so the code's bytes from the
// lowest address up are these characters and the terminator is left out.
HostError Chars(const char (&four)[5]) {
  HostError code;
  memcpy(&code, four, sizeof code);
  return code;
}

// Each test acquires the suite table as PluginMain holds it. The nesting counter is zeroed first
// so the acquire starts from no earlier hold, and TearDown gives the table back and prints the
// host's call trace when a check failed.
class CodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSuiteNestingCounter = 0;
    AddPluginTemplates(host.dialogs);
    ASSERT_EQ(AcquireSuiteTable(host.basicSuite()), 0);
  }
  void TearDown() override {
    ReleaseSuiteTable(host.basicSuite());
    if (HasFailure()) std::cerr << "host calls:\n" << host.trace().Text();
  }
  DevHost host;
};

struct ParseCase {
  const char* text;
  HostError code;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << '"' << c.text << '"';
}

class ParseNumeric : public CodesTest,
                     public ::testing::WithParamInterface<ParseCase> {};

// The buffer goes in as a C string and comes out length-prefixed in place. The code takes the real
// cut toward zero, then its low 16 bits read as signed: "40000" gives 40000 - 65536 = -25536, and
// "2147483520" (0x7FFFFF80) keeps 0xFF80, which is -128.
TEST_P(ParseNumeric, CutsTowardZeroAndKeepsTheLow16BitsWithSign) {
  const ParseCase& c = GetParam();
  char buffer[256] = {};
  strcpy(buffer, c.text);
  // A sentinel, so a conversion that leaves the code unwritten fails every case except those
  // expecting it.
  HostError code = 0x5A5A5A5A;
  ParseNumericCode(buffer, &code);
  EXPECT_EQ(code, c.code);
  // Left length-prefixed.
  EXPECT_EQ(static_cast<unsigned char>(buffer[0]), strlen(c.text));
  EXPECT_EQ(std::string(buffer + 1, strlen(c.text)), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseNumeric,
    ::testing::Values(ParseCase{"0", 0}, ParseCase{"1", 1}, ParseCase{"1.9", 1},
                      ParseCase{"-1.9", -1}, ParseCase{"-0.5", 0},
                      ParseCase{"-1", -1}, ParseCase{"32767", 32767},
                      ParseCase{"32768", -32768}, ParseCase{"65535", -1},
                      ParseCase{"65536", 0}, ParseCase{"40000", -25536},
                      ParseCase{"-32769", 32767}, ParseCase{"2147483520", -128},
                      ParseCase{"-2147483648", 0},
                      // Not a number, or outside the signed 32-bit range: 0.
                      ParseCase{"2147483648", 0}, ParseCase{"-2147483904", 0},
                      ParseCase{"3000000000", 0}, ParseCase{"1e39", 0},
                      ParseCase{"-inf", 0}, ParseCase{"-nan", 0}));

// Texts the host cannot read ("-", "12abc") are the host's matter and have
// its own tests; what the plug-in makes of the real left unwritten is this.
TEST_F(CodesTest, RealLeftUnwrittenGivesZero) {
  // Every conversion fails, so the real is never written; the plug-in must answer 0, not the
  // sentinel or a leftover value.
  host.FailEvery("AiTextToReal", kHostErrBadParameter);
  char buffer[256] = "7";
  HostError code = 0x5A5A5A5A;
  ParseNumericCode(buffer, &code);
  EXPECT_EQ(code, 0);
}

TEST_F(CodesTest, FourCharCodesTakeMemoryOrder) {
  // The count byte comes first and is skipped; the four bytes P, O, T, S read as 0x53544F50, with
  // the first character as the lowest byte.
  const unsigned char pots[] = {4, 'P', 'O', 'T', 'S'};
  EXPECT_EQ(FourCharCodeFromText(pots), 0x53544F50);
  // A zero count still yields all four bytes.
  const unsigned char unread[] = {0, 'A', 'B', 'C', 'D'};  // count not read
  EXPECT_EQ(FourCharCodeFromText(unread), Chars("ABCD"));

  unsigned char text[8];
  // The '#' fill shows the conversion writes the count 4 and four bytes, and leaves the sixth byte
  // alone.
  memset(text, '#', sizeof text);
  FourCharCodeToText(0x53544F50, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 6),
            std::string("\x04POTS#"));
}

struct TextCase {
  HostError code;
  const char* text;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.code; }

class NumericText : public CodesTest,
                    public ::testing::WithParamInterface<TextCase> {};

TEST_P(NumericText, IsTheHostsWholeDecimal) {
  // Unlike the four-character form, this text is a terminated C string.
  char text[16];
  memset(text, '#', sizeof text);
  NumericCodeToText(GetParam().code, text);
  EXPECT_EQ(std::string(text), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Codes, NumericText,
                         ::testing::Values(TextCase{0, "0"}, TextCase{-1, "-1"},
                                           TextCase{65535, "65535"},
                                           TextCase{-65536, "-65536"},
                                           TextCase{12345, "12345"}));

// A host may write up to 255 characters; the code text keeps 15 and the
// bytes behind the record's field stay untouched.
HostError HOST_API LongRealToText(float, int32_t, unsigned char* text) {
  // The longest text a count byte can describe: a count of 255 followed by 255 characters.
  text[0] = 255;
  memset(text + 1, '7', 255);
  return 0;
}

TEST_F(CodesTest, LongHostTextIsCutToTheCodeField) {
  // Only AiRealToText is replaced in a copy of the held suite. The held pointer is put back before
  // the checks and before TearDown releases the table.
  AiUserSuite longText = *static_cast<const AiUserSuite*>(sAiUser);
  longText.AiRealToText = LongRealToText;
  const AiUserSuite* held = sAiUser;
  sAiUser = &longText;
  char text[32];
  memset(text, '#', sizeof text);
  NumericCodeToText(5, text);
  sAiUser = held;
  // The code field keeps 15 characters and its terminator, and everything from the seventeenth
  // byte on is still '#'.
  EXPECT_EQ(std::string(text), std::string(15, '7'));
  EXPECT_EQ(std::string(text + 16, 16), std::string(16, '#'));
}

}  // namespace
