// A palette whose init procedure cannot take its access reference is
// refused: otherwise the host could unload the library under it and later
// call its destroy procedure.
#include "tests/support/palette_test.h"

namespace {

class PaletteRefusal : public PaletteTest,
                       public ::testing::WithParamInterface<HostError> {};

TEST_P(PaletteRefusal, LeavesNoPaletteAndNothingHeld) {
  ASSERT_EQ(session.Startup(), 0);
  host.FailCall("SpAcquirePlugin", 1, GetParam());
  EXPECT_EQ(session.ApplicationStarted(), 0);
  host.ClearFaults();
  EXPECT_EQ(Palette(), nullptr);
  EXPECT_EQ(PaletteField(), nullptr);
  EXPECT_EQ(host.AccessRefsHeld(), 0u);
  EXPECT_EQ(host.contexts.open(), 0u);
  EXPECT_EQ(host.trace().Count("AdmDialogSetDestroyProc"), 0u);
  // Nothing of the plug-in is left to keep the library: it may go and come.
  ASSERT_TRUE(session.UnloadLibrary()) << session.error();
  ASSERT_TRUE(session.ReloadLibrary()) << session.error();
  EXPECT_EQ(session.Shutdown(), 0);
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(AccessRefused, PaletteRefusal,
                         ::testing::Values(-108, kErrorStop));

}  // namespace
