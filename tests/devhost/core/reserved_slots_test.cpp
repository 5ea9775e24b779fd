// The edges of what the host serves: every slot of every suite it offers is
// a function, a reserved one answers kHostErrNotImplemented and is reported
// by suite and slot, and a suite or version it does not serve is noted.
#include <gtest/gtest.h>

#include "devhost/core/host.h"
#include "devhost/core/suites/registry.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

using ReservedCall = HostError(HOST_API*)(void);

// Each offered suite's table is read as an array of slot pointers, one per slot, with
// offers[i].slots giving its length.
TEST(ReservedSlots, EverySlotOfEveryOfferedSuiteIsAFunction) {
  size_t count = 0;
  const SuiteOffer* offers = StandardSuites(&count);
  // The count must stay within kReservedSuites, because ReservedSlotFunction is asked by suite
  // index i below.
  ASSERT_LE(count, kReservedSuites);
  size_t reserved = 0;
  for (size_t i = 0; i < count; ++i) {
    auto slots = static_cast<const HostReservedProc*>(offers[i].table);
    ASSERT_GT(offers[i].slots, 0u) << offers[i].name;
    for (size_t slot = 0; slot < offers[i].slots; ++slot) {
      EXPECT_NE(slots[slot], nullptr) << offers[i].name << " slot " << slot;
      // The comparison adds 1 for each slot that holds exactly the reserved function for that
      // suite and slot.
      reserved += slots[slot] == ReservedSlotFunction(i, slot);
    }
  }
  EXPECT_GT(reserved, 100u);
}

struct SlotCase {
  const char* suite;
  int32_t version;
  size_t slot;
  const char* subject;
};

const SlotCase kSlots[] = {
    {kAiMenuSuite, kAiMenuSuiteVersion, 3, "AI Menu Suite slot 3"},
    {kAiPreferenceSuite, kAiPreferenceSuiteVersion, 0,
     "AI Preference Suite slot 0"},
    {kAdmItemSuite, kAdmItemSuiteVersion, 71, "ADM Item Suite slot 71"},
    {kAiMdMemorySuite, kAiMdMemorySuiteVersion, 0, "AI MdMemory Suite slot 0"},
    {kAdmIconSuite, kAdmIconSuiteVersion, 0, "ADM Icon Suite slot 0"},
};

class ReservedSlot : public ::testing::TestWithParam<SlotCase> {};

TEST_P(ReservedSlot, AnswersNotImplementedAndIsReportedBySuiteAndSlot) {
  const SlotCase& c = GetParam();
  DevHost host;
  const void* table = nullptr;
  ASSERT_EQ(host.basicSuite()->SpAcquireSuite(c.suite, c.version, &table), 0);
  // Reserved slots take no arguments, so the slot is called through a no-argument function type.
  auto call = reinterpret_cast<ReservedCall>(
      static_cast<const HostReservedProc*>(table)[c.slot]);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call(), kHostErrNotImplemented);
  ASSERT_EQ(host.ViolationFacts().size(), 1u);
  EXPECT_EQ(host.ViolationFacts()[0].kind, FindingKind::kReservedSlot);
  EXPECT_EQ(host.ViolationFacts()[0].subject, c.subject);
  // The trace names the call by its suite and slot, the same text as the finding's subject.
  EXPECT_EQ(host.trace().Entries().back().Line(),
            std::string(c.subject) + "() -> kHostErrNotImplemented ('!Imp')");
  EXPECT_EQ(host.trace().Entries().back().suite, c.suite);
}

INSTANTIATE_TEST_SUITE_P(Slots, ReservedSlot, ::testing::ValuesIn(kSlots));

TEST(ReservedSlots, ASuiteOrVersionNotServedIsNotedOnceNotJudged) {
  DevHost host;
  const void* table = nullptr;
  const SpBasicSuite* basic = host.basicSuite();
  // Each of the two unserved requests is made twice, yet the check below expects only two notes,
  // one per request.
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_EQ(basic->SpAcquireSuite(kAiMenuSuite, 99, &table),
              kHostErrSuiteNotFound);
    EXPECT_EQ(basic->SpAcquireSuite("AI Weather Suite", 1, &table),
              kHostErrSuiteNotFound);
  }
  EXPECT_TRUE(host.ViolationFacts().empty());
  ASSERT_EQ(host.NoteFacts().size(), 2u);
  EXPECT_EQ(host.NoteFacts()[0].kind, FindingKind::kSuiteNotServed);
  EXPECT_EQ(host.NoteFacts()[0].subject, "AI Menu Suite version 99");
  EXPECT_NE(host.NoteFacts()[0].text.find("it serves version 7"),
            std::string::npos)
      << host.NoteFacts()[0].text;
  EXPECT_EQ(host.NoteFacts()[1].subject, "AI Weather Suite version 1");
  EXPECT_NE(host.NoteFacts()[1].text.find("no suite of that name"),
            std::string::npos);
  // A suite withheld on purpose is the host's doing, not the plug-in's ask.
  host.WithholdSuite(kAiMenuSuite);
  // The withheld suite fails with the same error, but the note count stays at two, because
  // withholding is the host's own choice.
  EXPECT_EQ(basic->SpAcquireSuite(kAiMenuSuite, kAiMenuSuiteVersion, &table),
            kHostErrSuiteNotFound);
  EXPECT_EQ(host.NoteFacts().size(), 2u);
}

}  // namespace
