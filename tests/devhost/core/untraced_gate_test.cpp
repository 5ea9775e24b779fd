// The gate with tracing off, as the benchmarks run it: every call still has
// its effect and faults still apply, but nothing is traced or checked.
#include <gtest/gtest.h>

#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

TEST(UntracedGate, CallsTakeEffectWithoutTraceOrChecks) {
  DevHost host;
  host.set_tracing(false);
  const SpBasicSuite& basic = *host.basicSuite();
  const void* table = nullptr;
  ASSERT_EQ(basic.SpAcquireSuite(kSpBlocksSuite, kSpBlocksSuiteVersion, &table),
            0);
  EXPECT_EQ(table, &kDevHostBlocksSuite);
  EXPECT_EQ(host.SuiteHolds(kSpBlocksSuite), 1);
  EXPECT_EQ(basic.SpIsEqual("AI Menu", "AI Menu"), 1);
  EXPECT_EQ(basic.SpIsEqual("AI Menu", "AI Go"), 0);
  void* block = nullptr;
  ASSERT_EQ(kDevHostBlocksSuite.SpAllocateBlock(20, "globals", &block), 0);
  EXPECT_EQ(host.FindBlock("globals"), block);
  // Not held: a traced host would complain.
  kDevHostAdmBasicSuite.AdmShowAlert("untraced");
  EXPECT_EQ(host.alerts, std::vector<std::string>{"untraced"});

  EXPECT_EQ(host.trace().Size(), 0u);
  EXPECT_TRUE(host.violations().empty());
  EXPECT_EQ(RenderArgs("text", 7), "");

  host.set_tracing(true);
  EXPECT_EQ(kDevHostBlocksSuite.SpFreeBlock(block), 0);
  ASSERT_EQ(host.trace().Size(), 1u);
  EXPECT_EQ(host.trace().Entries()[0].Line(),
            "SpFreeBlock(" + RenderArg(block) + ") -> 0");
  EXPECT_EQ(basic.SpReleaseSuite(kSpBlocksSuite, kSpBlocksSuiteVersion), 0);
  EXPECT_TRUE(host.Unbalanced().empty());
}

TEST(UntracedGate, FaultsAndAnswersStillApply) {
  DevHost host;
  host.set_tracing(false);
  host.FailCall("SpIsEqual", 2, 7);
  host.WithholdSuite(kAdmIconSuite);
  const SpBasicSuite& basic = *host.basicSuite();
  EXPECT_EQ(basic.SpIsEqual("a", "b"), 0);
  EXPECT_EQ(basic.SpIsEqual("a", "b"), 7);
  EXPECT_EQ(basic.SpIsEqual("a", "b"), 0);
  host.ClearFaults();
  host.WithholdSuite(kAdmIconSuite);
  host.Answer("SpIsEqual", 256);
  EXPECT_EQ(basic.SpIsEqual("a", "b"), 256);
  const void* table = nullptr;
  EXPECT_EQ(basic.SpAcquireSuite(kAdmIconSuite, kAdmIconSuiteVersion, &table),
            kHostErrSuiteNotFound);
  EXPECT_EQ(host.trace().Size(), 0u);
}

// Arguments render again once the host that turned them off is gone, and a
// host made meanwhile traces in full.
TEST(UntracedGate, TracingBelongsToTheCurrentHost) {
  {
    DevHost quiet;
    quiet.set_tracing(false);
    {
      DevHost traced;
      EXPECT_EQ(RenderArgs(1), "1");
    }
    EXPECT_EQ(RenderArgs(1), "");
  }
  EXPECT_EQ(RenderArgs(1), "1");
}

// What the host says of a plug-in's mistake keeps its numbers with tracing
// off: the words are for a person, not for the trace.
TEST(UntracedGate, ComplaintsKeepTheirNumbers) {
  DevHost host;
  host.set_tracing(false);
  int stray = 0;
  std::string address = RenderArg(static_cast<const void*>(&stray));
  host.LiveDialog(&stray, "AdmDialogDestroy");
  kDevHostBlocksSuite.SpFreeBlock(&stray);
  kDevHostAccessSuite.SpReleasePlugin(reinterpret_cast<HostAccessRef>(0x42));
  std::vector<std::string> said = host.violations();
  ASSERT_EQ(said.size(), 3u);
  EXPECT_NE(said[0].find("given dialog " + address + ","), std::string::npos)
      << said[0];
  EXPECT_NE(said[1].find("given " + address + ","), std::string::npos)
      << said[1];
  EXPECT_NE(said[2].find("given 0x42,"), std::string::npos) << said[2];
}

}  // namespace
