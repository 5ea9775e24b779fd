// Blocks the host hands out are guarded: a write past the end, before the
// start or after the free is a finding that names the block, its size and
// the messages that made and freed it, found at the message that did it;
// a block freed twice tells the same story. The plug-in's writes are made
// by code the sanitizer does not check, as a plug-in nobody here built;
// under AddressSanitizer a checked write stops at once, naming the block.
#include "devhost/core/guarded_heap.h"

#include <gtest/gtest.h>

#include <functional>

#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"
#include "tests/support/sanitized.h"

namespace {

#if defined(__clang__) || defined(__GNUC__)
#define UNCHECKED __attribute__((no_sanitize("address"), noinline))
#else
#define UNCHECKED
#endif

UNCHECKED void PokeByte(void* block, long at) {
  static_cast<volatile unsigned char*>(block)[at] = 0x42;
}

const SpBlocksSuite& BlockSuite() { return kDevHostBlocksSuite; }

void* AllocateBlock(int32_t size, const char* name) {
  void* block = nullptr;
  EXPECT_EQ(BlockSuite().SpAllocateBlock(size, name, &block), 0);
  return block;
}

// A host whose plug-in holds the blocks suite, running a message.
class HostInAMessage : public DevHost {
 public:
  HostInAMessage() {
    const void* table = nullptr;
    kDevHostBasicSuite.SpAcquireSuite(kSpBlocksSuite, kSpBlocksSuiteVersion,
                                      &table);
    In("\"SP Interface\"/\"Startup\"");
  }
  ~HostInAMessage() { GuardedHeap::Get().set_message(""); }
  void In(const char* message) { GuardedHeap::Get().set_message(message); }
};

struct MemoryCase {
  const char* name;
  std::function<void(HostInAMessage&)> run;
  const char* kind;  // "" for no finding
  const char* subject;
  std::vector<const char*> words;
};

void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

const MemoryCase kMemoryCases[] = {
    {"clean",
     [](HostInAMessage& host) {
       void* block = AllocateBlock(8, "globals");
       for (long i = 0; i < 8; ++i) PokeByte(block, i);
       BlockSuite().SpFreeBlock(block);
       host.CheckMemory("after \"SP Interface\"/\"Shutdown\" returned");
     },
     "",
     "",
     {}},
    {"one_byte_past_the_end",
     [](HostInAMessage& host) {
       void* block = AllocateBlock(36, "globals");
       host.In("\"SP Interface\"/\"About\"");
       PokeByte(block, 36);
       host.CheckMemory("after \"SP Interface\"/\"About\" returned");
       BlockSuite().SpFreeBlock(block);
     },
     "block-overrun",
     "globals",
     {"block \"globals\" of 36 bytes (made in \"SP Interface\"/\"Startup\") "
      "overrun: written past its end",
      "found after \"SP Interface\"/\"About\" returned"}},
    {"one_byte_before_the_start",
     [](HostInAMessage& host) {
       void* block = AllocateBlock(8, "text");
       PokeByte(block, -1);
       host.CheckMemory("after \"AI Menu\"/\"AI Go\" returned");
       BlockSuite().SpFreeBlock(block);
     },
     "block-underrun",
     "text",
     {"underrun: written before its start", "\"AI Menu\"/\"AI Go\""}},
    {"past_the_end_found_at_its_free",
     [](HostInAMessage& host) {
       void* block = AllocateBlock(5, "text");
       PokeByte(block, 7);
       host.In("\"SP Interface\"/\"Shutdown\"");
       BlockSuite().SpFreeBlock(block);
     },
     "block-overrun",
     "text",
     {"of 5 bytes", "2 past it",
      "found when SpFreeBlock freed it in \"SP Interface\"/\"Shutdown\""}},
    {"written_after_its_free",
     [](HostInAMessage& host) {
       void* block = AllocateBlock(36, "globals");
       host.In("\"SP Interface\"/\"Shutdown\"");
       BlockSuite().SpFreeBlock(block);
       PokeByte(block, 24);
       host.CheckMemory("after \"SP Interface\"/\"Shutdown\" returned");
     },
     "block-used-after-free",
     "globals",
     {"(made in \"SP Interface\"/\"Startup\", freed in \"SP "
      "Interface\"/\"Shutdown\") used after free: written after it was freed",
      "the first at 24"}},
    {"written_after_its_free_found_leaving_the_quarantine",
     [](HostInAMessage& host) {
       void* block = AllocateBlock(16, "early");
       BlockSuite().SpFreeBlock(block);
       PokeByte(block, 0);
       host.In("\"AI Menu\"/\"AI Go\"");
       // No check between: the quarantine lets it go only when full.
       for (size_t i = 0; i <= GuardedHeap::kQuarantineBlocks; ++i)
         BlockSuite().SpFreeBlock(AllocateBlock(1, "filler"));
     },
     "block-used-after-free",
     "early",
     {"as it left the quarantine in \"AI Menu\"/\"AI Go\""}},
    {"freed_twice_tells_its_story",
     [](HostInAMessage& host) {
       void* block = AllocateBlock(36, "globals");
       host.In("\"SP Interface\"/\"Shutdown\"");
       BlockSuite().SpFreeBlock(block);
       BlockSuite().SpFreeBlock(block);
     },
     "block-freed-twice",
     "globals",
     {"which was freed already",
      "block \"globals\" of 36 bytes (made in \"SP Interface\"/\"Startup\", "
      "freed in \"SP Interface\"/\"Shutdown\"), freed again in \"SP "
      "Interface\"/\"Shutdown\""}},
};

class GuardedBlocks : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(GuardedBlocks, FindTheFaultAndNameTheBlock) {
  const MemoryCase& c = GetParam();
  HostInAMessage host;
  c.run(host);
  const std::vector<Finding>& facts = host.ViolationFacts();
  if (!*c.kind) {
    EXPECT_TRUE(facts.empty()) << facts.front().text;
    return;
  }
  ASSERT_EQ(facts.size(), 1u) << facts.back().text;
  EXPECT_STREQ(FindingKindName(facts[0].kind), c.kind);
  EXPECT_EQ(facts[0].subject, c.subject);
  for (const char* words : c.words)
    EXPECT_NE(facts[0].text.find(words), std::string::npos) << facts[0].text;
  EXPECT_TRUE(IsMemoryFault(facts[0].kind) ||
              facts[0].kind == FindingKind::kBlockFreedTwice);
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardedBlocks,
                         ::testing::ValuesIn(kMemoryCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// A freed block stays unusable for a while: its address is not handed out
// again while it is in the quarantine, and the quarantine is bounded.
TEST(GuardedBlocks, QuarantineKeepsFreedAddressesAndIsBounded) {
  HostInAMessage host;
  void* first = AllocateBlock(8, "first");
  BlockSuite().SpFreeBlock(first);
  GuardedHeap& heap = GuardedHeap::Get();
  for (size_t i = 0; i + 1 < GuardedHeap::kQuarantineBlocks; ++i) {
    void* again = AllocateBlock(8, "again");
    EXPECT_NE(again, first);
    BlockSuite().SpFreeBlock(again);
  }
  EXPECT_LE(heap.Quarantined(), GuardedHeap::kQuarantineBlocks);
  EXPECT_FALSE(heap.Story(first).empty());
}

TEST(GuardedBlocks, PagesOnlyWhereTheBuildHasThem) {
  GuardedHeap& heap = GuardedHeap::Get();
  EXPECT_EQ(heap.set_pages(true), GuardedHeap::PagesAvailable());
  heap.set_pages(false);
  EXPECT_FALSE(heap.pages());
}

#ifdef QUASO_SANITIZED
// Code built with the sanitizer stops at the faulting write, and the report
// says which block it was.
void CheckedWritePast(void* block, long at) {
  static_cast<volatile unsigned char*>(block)[at] = 1;
}

TEST(GuardedBlocksDeathTest, SanitizerStopsAtTheWriteAndNamesTheBlock) {
  EXPECT_DEATH(
      {
        HostInAMessage host;
        host.In("\"AI Menu\"/\"AI Go\"");
        CheckedWritePast(AllocateBlock(8, "globals"), 8);
      },
      "block-overrun: block \"globals\" of 8 bytes \\(made in \"AI "
      "Menu\"/\"AI Go\"\\) overrun: touched at byte 8, 0 past its end, found "
      "by the sanitizer");
  EXPECT_DEATH(
      {
        HostInAMessage host;
        void* block = AllocateBlock(8, "globals");
        BlockSuite().SpFreeBlock(block);
        CheckedWritePast(block, 0);
      },
      "block-used-after-free: block \"globals\" of 8 bytes \\(made in "
      "\"SP Interface\"/\"Startup\", freed in \"SP Interface\"/\"Startup\"\\) "
      "used after free");
}
#endif

}  // namespace
