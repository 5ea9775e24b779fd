// Giving back what the host did not hand out, or no longer holds for the
// plug-in: a suite released unheld, a block freed twice or never allocated,
// an access reference given back twice or never taken. Each answers
// kHostErrNotFound, as before, and is now a complaint with its kind and
// subject; giving back again what an injected failure kept is not.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "devhost/core/guarded_heap.h"
#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"
#include "tests/support/sanitized.h"

namespace {

const SpBasicSuite& Basic() { return kDevHostBasicSuite; }
const SpBlocksSuite& Blocks() { return kDevHostBlocksSuite; }
const SpAccessSuite& Access() { return kDevHostAccessSuite; }

HostError Acquire(const char* suite, int32_t version) {
  const void* table = nullptr;
  return Basic().SpAcquireSuite(suite, version, &table);
}

HostError AcquireMenu() { return Acquire(kAiMenuSuite, kAiMenuSuiteVersion); }

HostError ReleaseMenu() {
  return Basic().SpReleaseSuite(kAiMenuSuite, kAiMenuSuiteVersion);
}

HostAccessRef TakeReference(DevHost& host) {
  HostAccessRef ref = nullptr;
  EXPECT_EQ(Access().SpAcquirePlugin(host.pluginRef(), &ref), 0);
  return ref;
}

struct GiveBackCase {
  const char* name;
  // Runs the calls; answers what the last one answered.
  std::function<HostError(DevHost&)> calls;
  HostError answer;
  const char* kind;     // FindingKindName, or "" for no complaint
  const char* subject;  // the complaint's subject
  const char* words;    // found in its text
};

void PrintTo(const GiveBackCase& c, std::ostream* out) { *out << c.name; }

int gNotABlock = 0;

const GiveBackCase kCases[] = {
    {"suite_released_once_too_often",
     [](DevHost&) {
       AcquireMenu();
       ReleaseMenu();
       return ReleaseMenu();
     },
     kHostErrNotFound, "suite-released-unheld", kAiMenuSuite,
     "gave back \"AI Menu Suite\" version 7, which the plug-in did not hold"},
    {"suite_never_acquired", [](DevHost&) { return ReleaseMenu(); },
     kHostErrNotFound, "suite-released-unheld", kAiMenuSuite, "AI Menu Suite"},
    {"suite_at_a_version_not_held",
     [](DevHost&) {
       AcquireMenu();
       HostError answer =
           Basic().SpReleaseSuite(kAiMenuSuite, kAiMenuSuiteVersion + 1);
       ReleaseMenu();
       return answer;
     },
     kHostErrNotFound, "suite-released-unheld", kAiMenuSuite, "version 8"},
    {"suite_whose_acquisition_failed",
     [](DevHost& host) {
       host.FailCall("SpAcquireSuite", 1, kHostErrOutOfMemory);
       AcquireMenu();
       return ReleaseMenu();
     },
     kHostErrNotFound, "suite-released-unheld", kAiMenuSuite, "did not hold"},
    {"suite_released_again_after_a_failed_release",
     [](DevHost& host) {
       AcquireMenu();
       host.FailCall("SpReleaseSuite", 1, kHostErrOutOfMemory);
       ReleaseMenu();
       return ReleaseMenu();
     },
     0, "", "", ""},
    {"block_freed_twice",
     [](DevHost&) {
       void* block = nullptr;
       Blocks().SpAllocateBlock(8, "globals", &block);
       Blocks().SpFreeBlock(block);
       return Blocks().SpFreeBlock(block);
     },
     kHostErrNotFound, "block-freed-twice", "globals",
     "given block \"globals\" (0x"},
    {"block_never_allocated",
     [](DevHost&) { return Blocks().SpFreeBlock(&gNotABlock); },
     kHostErrNotFound, "block-unknown", "SpFreeBlock",
     "which no SpAllocateBlock handed out"},
    {"null_block", [](DevHost&) { return Blocks().SpFreeBlock(nullptr); },
     kHostErrNotFound, "block-unknown", "SpFreeBlock",
     "SpFreeBlock given 0, which no"},
    {"inside_a_block",
     [](DevHost&) {
       void* block = nullptr;
       Blocks().SpAllocateBlock(8, "globals", &block);
       HostError answer = Blocks().SpFreeBlock(static_cast<char*>(block) + 4);
       Blocks().SpFreeBlock(block);
       return answer;
     },
     kHostErrNotFound, "block-unknown", "SpFreeBlock", "handed out"},
    {"block_freed_again_after_a_failed_free",
     [](DevHost& host) {
       void* block = nullptr;
       Blocks().SpAllocateBlock(8, "globals", &block);
       host.FailCall("SpFreeBlock", 1, kHostErrOutOfMemory);
       Blocks().SpFreeBlock(block);
       return Blocks().SpFreeBlock(block);
     },
     0, "", "", ""},
    {"reference_given_back_twice",
     [](DevHost& host) {
       HostAccessRef ref = TakeReference(host);
       Access().SpReleasePlugin(ref);
       return Access().SpReleasePlugin(ref);
     },
     kHostErrNotFound, "access-reference-released-twice", "SpReleasePlugin",
     "which was given back already"},
    {"reference_never_taken",
     [](DevHost&) {
       return Access().SpReleasePlugin(reinterpret_cast<HostAccessRef>(0x42));
     },
     kHostErrNotFound, "access-reference-unknown", "SpReleasePlugin",
     "SpReleasePlugin given 0x42, which no SpAcquirePlugin handed out"},
    {"reference_whose_acquisition_failed",
     [](DevHost& host) {
       host.FailCall("SpAcquirePlugin", 1, kHostErrOutOfMemory);
       HostAccessRef ref = nullptr;
       Access().SpAcquirePlugin(host.pluginRef(), &ref);
       return Access().SpReleasePlugin(ref);
     },
     kHostErrNotFound, "access-reference-unknown", "SpReleasePlugin",
     "given 0, which no SpAcquirePlugin"},
    {"reference_given_back_again_after_a_failed_release",
     [](DevHost& host) {
       HostAccessRef ref = TakeReference(host);
       host.FailCall("SpReleasePlugin", 1, kHostErrOutOfMemory);
       Access().SpReleasePlugin(ref);
       return Access().SpReleasePlugin(ref);
     },
     0, "", "", ""},
};

class GiveBack : public ::testing::TestWithParam<GiveBackCase> {};

// A host whose plug-in holds the blocks and access suites.
class HoldingHost : public DevHost {
 public:
  HoldingHost() {
    Acquire(kSpBlocksSuite, kSpBlocksSuiteVersion);
    Acquire(kSpAccessSuite, kSpAccessSuiteVersion);
  }
  void LetGo() {
    Basic().SpReleaseSuite(kSpBlocksSuite, kSpBlocksSuiteVersion);
    Basic().SpReleaseSuite(kSpAccessSuite, kSpAccessSuiteVersion);
  }
};

TEST_P(GiveBack, IsAComplaintWithItsKindAndSubject) {
  const GiveBackCase& c = GetParam();
  HoldingHost host;
  EXPECT_EQ(c.calls(host), c.answer);
  host.LetGo();
  const std::vector<Finding>& facts = host.ViolationFacts();
  if (!*c.kind) {
    EXPECT_TRUE(facts.empty()) << facts.front().text;
    EXPECT_TRUE(host.Unbalanced().empty()) << host.Unbalanced().front();
    return;
  }
  ASSERT_EQ(facts.size(), 1u);
  EXPECT_EQ(FindingKindName(facts[0].kind), std::string(c.kind));
  EXPECT_EQ(facts[0].subject, c.subject);
  EXPECT_NE(facts[0].text.find(c.words), std::string::npos) << facts[0].text;
  EXPECT_TRUE(IsOverRelease(facts[0].kind));
}

INSTANTIATE_TEST_SUITE_P(Cases, GiveBack, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// A freed block's name is kept by its address until the address is handed
// out again: a second free then names the block that had it last.
TEST(GiveBackOfABlock, NamesTheLastBlockAtTheAddress) {
#if defined(QUASO_SANITIZED)
  GTEST_SKIP() << "the address sanitizer holds freed addresses back; the "
                  "Windows build's run of this program sees them again";
#endif
  HoldingHost host;
  // Blocks named "first" freed until many have left the quarantine, which
  // lets the oldest go once as many again were freed after them.
  std::set<void*> freed;
  for (size_t i = 0; i < 4 * GuardedHeap::kQuarantineBlocks; ++i) {
    void* block = nullptr;
    ASSERT_EQ(Blocks().SpAllocateBlock(8, "first", &block), 0);
    ASSERT_EQ(Blocks().SpFreeBlock(block), 0);
    freed.insert(block);
  }
  // The C runtime hands one of those addresses out again, mostly at once
  // (the host's own bookkeeping may take a few); the blocks before that
  // stay live so that it cannot hand out the same other one twice. Its
  // heap's order is its own: on some states of it no address comes back
  // for tens of thousands of blocks, and then there is nothing to see.
  void* again = nullptr;
  auto letGo = [&](void* p) {
    return freed.count(p) && !GuardedHeap::Get().InQuarantine(p);
  };
  for (int i = 0; i < 100000 && !letGo(again); ++i)
    ASSERT_EQ(Blocks().SpAllocateBlock(8, "second", &again), 0);
  if (!letGo(again))
    GTEST_SKIP() << "the C runtime handed no freed address out again in "
                    "100000 blocks";
  EXPECT_EQ(Blocks().SpFreeBlock(again), 0);
  EXPECT_TRUE(host.ViolationFacts().empty());
  EXPECT_EQ(Blocks().SpFreeBlock(again), kHostErrNotFound);
  ASSERT_EQ(host.ViolationFacts().size(), 1u);
  EXPECT_EQ(host.ViolationFacts()[0].subject, "second");
}

}  // namespace
