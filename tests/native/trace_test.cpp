// How the trace shows the texts a plug-in passes: whole up to their
// terminator, never read past its bound, and marked where it cut them.
#include "devhost/trace.h"

#include <gtest/gtest.h>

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

}  // namespace
