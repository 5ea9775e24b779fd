// The windows, GDI objects, timers and hooks a plug-in leaves (counted by
// the Windows loader's ledger, here a stand-in) are imbalances like the
// host's own: named, judged at an unload, and said once.
#include <gtest/gtest.h>

#include "devhost/core/host.h"

namespace {

struct StandIn : SystemObjects {
  std::vector<Finding> left;
  std::vector<Finding> Left() const override { return left; }
};

const Finding kBrush = {FindingKind::kGdiObjectLeft, "brush",
                        "GDI object: a brush made by the plug-in and not "
                        "deleted"};

TEST(SystemObjects, WhatIsLeftIsUnbalancedUnderItsKind) {
  const struct {
    Finding left;
    const char* name;
  } kCases[] = {
      {{FindingKind::kWindowLeftOpen, "Static \"Tip\"",
        "window Static \"Tip\" made by the plug-in and not destroyed"},
       "window-left-open"},
      {kBrush, "gdi-object-left"},
      {{FindingKind::kTimerLeft, "thread timer",
        "thread timer set by the plug-in and not killed"},
       "timer-left"},
      {{FindingKind::kHookLeft, "WH_CBT",
        "hook WH_CBT set by the plug-in and not unhooked"},
       "hook-left"},
  };
  for (const auto& c : kCases) {
    DevHost host;
    StandIn objects;
    host.systemObjects = &objects;
    EXPECT_TRUE(host.ImbalanceFacts().empty());
    void* block = nullptr;
    ASSERT_EQ(host.AllocateBlock(4, "globals", &block), 0);
    objects.left = {c.left};
    std::vector<Finding> facts = host.ImbalanceFacts();
    ASSERT_EQ(facts.size(), 2u) << c.name;
    EXPECT_EQ(facts[0].kind, FindingKind::kBlockNotFreed);
    EXPECT_EQ(facts[1].subject, c.left.subject);
    EXPECT_STREQ(FindingKindName(facts[1].kind), c.name);
    EXPECT_TRUE(IsImbalance(facts[1].kind)) << c.name;
    EXPECT_EQ(host.Unbalanced()[1], c.left.text);
  }
}

TEST(SystemObjects, WhatAnUnloadFoundStaysFoundOnceReleased) {
  DevHost host;
  StandIn objects;
  host.systemObjects = &objects;
  objects.left = {kBrush};
  host.LibraryUnloading();
  host.LibraryUnloading();
  // Still there: said once, as it is now.
  std::vector<std::string> lines = host.Unbalanced();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], kBrush.text);
  // The reloaded plug-in deleted it; the unload still saw it.
  objects.left.clear();
  lines = host.Unbalanced();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], kBrush.text + ", when its library was unloaded");
}

TEST(SystemObjects, ABuildWithoutThemCountsNone) {
  DevHost host;
  EXPECT_EQ(host.systemObjects, nullptr);
  host.LibraryUnloading();
  EXPECT_TRUE(host.ImbalanceFacts().empty());
}

}  // namespace
