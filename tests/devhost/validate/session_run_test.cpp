// A session of the validator judges what the host sends: an action that
// sends the plug-in nothing is not judged, so it cannot make a session
// hostile and hide a legal finding behind that label.
#include <gtest/gtest.h>
#include <stdio.h>

#include <memory>
#include <sstream>

#include "devhost/validate/session_harness.h"
#include "devhost/validate/verdict.h"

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

}  // namespace
