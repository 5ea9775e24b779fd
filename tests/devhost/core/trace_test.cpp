// How the trace shows the texts a plug-in passes: whole up to their
// terminator, never read past its bound, and marked where it cut them.
#include "devhost/core/trace.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace {

struct TextCase {
  const char* name;
  size_t characters;  // 'a's in the buffer
  bool terminated;    // a zero byte follows them
  std::string want;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

std::string As(size_t count) { return std::string(count, 'a'); }

const std::string kCut =
    "...[cut: no end within " + std::to_string(kTraceTextLimit) + " bytes]";

const TextCase kTextCases[] = {
    {"empty", 0, true, "\"\""},
    {"longer_than_the_old_300", 301, true, "\"" + As(301) + "\""},
    {"one_below_the_bound_whole", kTraceTextLimit - 1, true,
     "\"" + As(kTraceTextLimit - 1) + "\""},
    {"at_the_bound_marked", kTraceTextLimit, true,
     "\"" + As(kTraceTextLimit) + "\"" + kCut},
    {"far_beyond_the_bound_marked", 3 * kTraceTextLimit, true,
     "\"" + As(kTraceTextLimit) + "\"" + kCut},
    // A buffer that ends without a terminator: the sanitizer stops any read
    // past it.
    {"unterminated_read_to_the_bound_only", kTraceTextLimit, false,
     "\"" + As(kTraceTextLimit) + "\"" + kCut},
};

class TraceText : public ::testing::TestWithParam<TextCase> {};

TEST_P(TraceText, ShowsTheTextUpToItsEndOrMarksTheCut) {
  const TextCase& c = GetParam();
  size_t size = c.characters + (c.terminated ? 1 : 0);
  std::unique_ptr<char[]> buffer(new char[size > 0 ? size : 1]);
  std::string(c.characters, 'a').copy(buffer.get(), c.characters);
  if (c.terminated) buffer[c.characters] = 0;
  EXPECT_EQ(RenderArg(static_cast<const char*>(buffer.get())), c.want);
}

INSTANTIATE_TEST_SUITE_P(Texts, TraceText, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// Numbers and pointers read the same whichever C library formats them:
// "%p" and "%g" differ between them, and a pointer is as wide as the build's.
TEST(TraceArgs, NumbersAndPointersReadAlikeOnEveryBuild) {
  const uintptr_t all = std::numeric_limits<uintptr_t>::max();
  const std::pair<std::string, std::string> cases[] = {
      {RenderArg(std::numeric_limits<int32_t>::min()), "-2147483648"},
      {RenderArg(static_cast<int16_t>(-32768)), "-32768"},
      {RenderArg(1.5), "1.5"},
      {RenderArg(1e6), "1e+06"},
      {RenderArg(-2.5e-7), "-2.5e-07"},
      {RenderArg(static_cast<const void*>(nullptr)), "0"},
      {RenderArg(reinterpret_cast<const void*>(uintptr_t{0xBEEF})), "0xbeef"},
      {RenderArg(reinterpret_cast<const void*>(all)),
       "0x" + std::string(2 * sizeof(void*), 'f')},
      {RenderArg(reinterpret_cast<const unsigned char*>("\3a\"b")),
       "[3]\"a\\\"b\""},
      {RenderArgs("x", 2, static_cast<const void*>(nullptr)), "\"x\", 2, 0"},
  };
  for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

}  // namespace
