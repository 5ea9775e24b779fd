// Codes as a reader meets them in the trace and the reports, and as a script
// writes them back.
#include "devhost/core/code_names.h"

#include <gtest/gtest.h>

#include "devhost/core/host_errors.h"
#include "devhost/core/trace.h"

namespace {

// A code and the exact text RenderCode must give for it.
struct Rendered {
  int32_t code;
  const char* text;
};

// A named code renders as its name with its four characters in quotes, or with the number when
// they would not read as characters; an unnamed code renders as the quoted characters alone or as
// the decimal number.
const Rendered kRendered[] = {
    {0, "0"},
    {kHostErrNotFound, "kHostErrNotFound ('!NoF')"},
    {kHostErrSuiteNotFound, "kHostErrSuiteNotFound ('!Snf')"},
    {kHostErrBadParameter, "kHostErrBadParameter ('Par?')"},
    {kHostErrOutOfMemory, "kHostErrOutOfMemory (-108)"},
    {kErrorStop, "kErrorStop ('STOP')"},
    {kErrorAlreadyReported, "kErrorAlreadyReported ('S!Fd')"},
    {kHostErrNotImplemented, "kHostErrNotImplemented ('!Imp')"},
    {kHostErrNotLoaded, "kHostErrNotLoaded ('!NLd')"},
    // Without a name: the characters alone, or the number.
    {0x5A5A5A5A, "'ZZZZ'"},
    {-1, "-1"},
    {1, "1"},
    {0x27616263, "660693603"},  // a quote inside would not read back
};

class RenderedCode : public ::testing::TestWithParam<Rendered> {};

TEST_P(RenderedCode, NamedWithItsCharactersOrAsTheInterfaceWritesIt) {
  EXPECT_EQ(RenderCode(GetParam().code), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Codes, RenderedCode, ::testing::ValuesIn(kRendered));

// The name table must hold no code or name twice, and CodeWord and ParseCode must round-trip each
// name and a few unnamed codes.
TEST(CodeNames, EveryNameIsOnceAndEveryWordReadsBackAsItsCode) {
  size_t count = 0;
  const CodeName* names = CodeNames(&count);
  // At least the eight named codes rendered above must be there.
  ASSERT_GE(count, 8u);
  for (size_t i = 0; i < count; ++i) {
    for (size_t j = 0; j < i; ++j) {
      EXPECT_NE(names[i].code, names[j].code) << names[i].name;
      EXPECT_STRNE(names[i].name, names[j].name);
    }
    int32_t read = 0;
    EXPECT_EQ(CodeWord(names[i].code), names[i].name);
    ASSERT_TRUE(ParseCode({names[i].name}, &read)) << names[i].name;
    EXPECT_EQ(read, names[i].code) << names[i].name;
  }
  for (int32_t code : {0, 1, -1, 0x5A5A5A5A}) {
    // Starting at 7, a parse that claims success without writing cannot pass for any code tried
    // here.
    int32_t read = 7;
    ASSERT_TRUE(ParseCode({CodeWord(code)}, &read)) << CodeWord(code);
    EXPECT_EQ(read, code);
  }
}

TEST(CodeNames, AQuotedNameOrAnUnknownOneIsNoCode) {
  int32_t read = 0;
  // A known name given with the quoted flag is refused, and so is a misspelled one.
  EXPECT_FALSE(ParseCode({"kHostErrNotFound", true}, &read));
  EXPECT_FALSE(ParseCode({"kHostErrNotFund"}, &read));
  // The quoted characters of a name read back as its code.
  ASSERT_TRUE(ParseCode({"'!NoF'"}, &read));
  EXPECT_EQ(read, kHostErrNotFound);
}

}  // namespace
