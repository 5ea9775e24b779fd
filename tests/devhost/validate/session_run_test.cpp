// A session of the validator judges what the host sends: an action that
// sends the plug-in nothing is not judged, so it cannot make a session
// hostile and hide a legal finding behind that label.
#include <gtest/gtest.h>
#include <stdio.h>

#include <memory>
#include <sstream>

#include "devhost/core/suites/tables.h"
#include "devhost/validate/session/session_harness.h"
#include "devhost/validate/verdict/verdict.h"
#include "host/names.h"

namespace {

TEST(SessionRun, AnActionThatSendsNothingIsNotJudged) {
  ProgressWriter progress("");
  SessionRun run(QUASO_PLUGIN_PATH, progress);
  ASSERT_TRUE(run.Load()) << run.session.error();
  // Before start-up the plug-in has no item and no notifier: opening the
  // menus and the application starting send it nothing.
  run.OpenMenus();
  run.ApplicationStarted();
  for (const TraceEntry& e : run.host.trace().Entries())
    EXPECT_FALSE(e.message) << e.Line();
  EXPECT_EQ(run.hostile(), "");
  run.Startup();
  run.ApplicationStarted();
  run.OpenMenus();
  EXPECT_EQ(run.hostile(), "");
  run.Shutdown();
  // About after shut-down is sent, and is hostile.
  run.About();
  EXPECT_NE(run.hostile().find("\"SP Interface\"/\"About\" after shut-down"),
            std::string::npos)
      << run.hostile();
}

// A host that keeps the interface fails only a call whose failure the
// plug-in can see; failing one that answers nothing makes the session
// hostile, so that what follows is not laid at the plug-in's door.
TEST(SessionRun, FailingACallThatCannotSayItFailedIsHostile) {
  ProgressWriter progress("");
  SessionRun run(QUASO_PLUGIN_PATH, progress);
  ASSERT_TRUE(run.Load()) << run.session.error();
  run.Startup();
  run.Fail("SpAcquirePlugin", 1, kHostErrOutOfMemory, false);
  run.Fail("AdmDialogCreate", 2, kHostErrOutOfMemory, true);
  EXPECT_EQ(run.hostile(), "");
  run.Fail("AdmDialogSetDestroyProc", 1, kHostErrOutOfMemory, false);
  EXPECT_NE(run.hostile().find("the host fails AdmDialogSetDestroyProc"),
            std::string::npos)
      << run.hostile();
  run.ClearFaults();
  run.Shutdown();
}

// The system's objects a plug-in leaves (on Windows, counted by the
// loader's ledger; a stand-in here) fail a session like any imbalance, and
// one still there at an unload is judged then, though released later.
struct StandIn : SystemObjects {
  std::vector<Finding> left;
  std::vector<Finding> Left() const override { return left; }
};

TEST(SessionRun, ObjectsOfTheSystemLeftAtAnUnloadAreJudged) {
  ValidateOptions options;
  options.plugin = QUASO_PLUGIN_PATH;
  std::string file = ::testing::TempDir() + "quaso-session-run-test.txt";
  auto progress = std::make_unique<ProgressWriter>(file);
  std::ostringstream out;
  SessionHarness harness(options, *progress, out, "balance");
  StandIn objects;
  harness.Session("brush", "a brush across an unload", [&](SessionRun& run) {
    run.host.systemObjects = &objects;
    run.Startup();
    objects.left = {{FindingKind::kGdiObjectLeft, "brush",
                     "GDI object: a brush made by the plug-in and not "
                     "deleted"}};
    ASSERT_TRUE(run.UnloadReload());
    objects.left.clear();
    run.Shutdown();
    EXPECT_TRUE(run.settled());
  });
  progress.reset();
  Verdict verdict = JudgeReport(ReadProgress(file));
  remove(file.c_str());
  EXPECT_EQ(verdict.status(), TestStatus::kFailed);
  EXPECT_NE(verdict.reason().find(
                "unbalanced: GDI object: a brush made by the plug-in and not "
                "deleted, when its library was unloaded"),
            std::string::npos)
      << verdict.reason();
}

// After a failed acquisition a plug-in holds nothing to give back: giving
// back all the same stays a breach, though the session failed a call on
// purpose. Giving back again what a failed give-back kept is no breach.
TEST(SessionRun, GivingBackWhatIsNotHeldIsABreachAfterAnInjectedFailure) {
  DevHost host;
  const SpBasicSuite& basic = *host.basicSuite();
  const void* table = nullptr;
  ASSERT_EQ(basic.SpAcquireSuite(kSpBlocksSuite, kSpBlocksSuiteVersion, &table),
            0);
  host.FailCall("SpAcquireSuite", 1, kHostErrOutOfMemory);
  EXPECT_NE(basic.SpAcquireSuite(kAiMenuSuite, kAiMenuSuiteVersion, &table), 0);
  basic.SpReleaseSuite(kAiMenuSuite, kAiMenuSuiteVersion);
  host.FailCall("SpAllocateBlock", 1, kHostErrOutOfMemory);
  void* block = nullptr;
  EXPECT_NE(kDevHostBlocksSuite.SpAllocateBlock(8, "globals", &block), 0);
  kDevHostBlocksSuite.SpFreeBlock(block);
  ASSERT_EQ(kDevHostBlocksSuite.SpAllocateBlock(8, "globals", &block), 0);
  host.FailCall("SpFreeBlock", 1, kHostErrOutOfMemory);
  EXPECT_NE(kDevHostBlocksSuite.SpFreeBlock(block), 0);
  EXPECT_EQ(kDevHostBlocksSuite.SpFreeBlock(block), 0);
  basic.SpReleaseSuite(kSpBlocksSuite, kSpBlocksSuiteVersion);

  std::vector<std::string> facts;
  for (const Finding& f : DisciplineFindings(host))
    facts.push_back(std::string(FindingKindName(f.kind)) + " " + f.subject);
  EXPECT_EQ(facts,
            (std::vector<std::string>{"suite-released-unheld AI Menu Suite",
                                      "block-unknown SpFreeBlock"}));
}

// A block spoiled in a session that failed a call on purpose stays a
// breach: no failure the host injects makes a plug-in write past a block's
// end.
TEST(SessionRun, MemorySpoiledIsABreachAfterAnInjectedFailure) {
  DevHost host;
  const void* table = nullptr;
  ASSERT_EQ(host.basicSuite()->SpAcquireSuite(kSpBlocksSuite,
                                              kSpBlocksSuiteVersion, &table),
            0);
  void* block = nullptr;
  ASSERT_EQ(kDevHostBlocksSuite.SpAllocateBlock(8, "globals", &block), 0);
  host.FailCall("SpAllocateBlock", 1, kHostErrOutOfMemory);
  void* refused = nullptr;
  EXPECT_NE(kDevHostBlocksSuite.SpAllocateBlock(8, "more", &refused), 0);
  host.Complain({FindingKind::kBlockOverrun, "globals", "overrun"});
  host.Complain(
      {FindingKind::kExceptionHidden, "\"SP Interface\", \"About\"", "hidden"});
  std::vector<std::string> facts;
  for (const Finding& f : DisciplineFindings(host))
    facts.push_back(std::string(FindingKindName(f.kind)) + " " + f.subject);
  EXPECT_EQ(facts, (std::vector<std::string>{
                       "block-overrun globals",
                       "exception-hidden \"SP Interface\", \"About\""}));
  kDevHostBlocksSuite.SpFreeBlock(block);
}

}  // namespace
