// A session of the validator judges what the host sends: an action that
// sends the plug-in nothing is not judged, so it cannot make a session
// hostile and hide a legal finding behind that label.
#include <gtest/gtest.h>

#include "devhost/validate/session_harness.h"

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

}  // namespace
