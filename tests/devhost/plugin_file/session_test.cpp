// The session refuses to send while no library is loaded, instead of calling
// through an entry point that is gone.
#include "host/names.h"
#include "tests/support/plugin_test.h"

namespace {

using SessionTest = PluginTest;

TEST_F(SessionTest, RefusesMessagesWhileNoLibraryIsLoaded) {
  PluginSession missing(host, "/no/such/QuasoPalette.so");
  ASSERT_FALSE(missing.Load());

  ASSERT_TRUE(session.UnloadLibrary()) << session.error();
  size_t mark = Mark();
  for (PluginSession* s : {&session, &missing}) {
    EXPECT_EQ(s->Send(kCallerSpInterface, kSelectorStartup), kHostErrNotLoaded);
    EXPECT_NE(s->error().find("is not loaded"), std::string::npos)
        << s->error();
    EXPECT_NE(s->error().find("\"SP Interface\"/\"Startup\""),
              std::string::npos)
        << s->error();
    EXPECT_EQ(s->Startup(), kHostErrNotLoaded);
  }
  EXPECT_NE(session.error().find(PluginPath()), std::string::npos);
  EXPECT_EQ(host.trace().Size(), mark) << "a refused message was traced";

  // Loaded again, the session sends as before.
  ASSERT_TRUE(session.ReloadLibrary()) << session.error();
  EXPECT_EQ(session.Send(kCallerSpInterface, "Frobnicate"), 0);
}

}  // namespace
