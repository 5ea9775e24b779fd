// Start-up, shut-down, unload and reload as the host drives them.
#include <string.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "host/names.h"
#include "tests/support/palette_test.h"
#include "tests/support/plugin_test.h"

namespace {

using LifecycleTest = PluginTest;

TEST_F(LifecycleTest, StartupClearsGlobalsWhateverTheAllocatorHandsOut) {
  for (unsigned char fill : {0x00, 0xA5, 0xFF}) {
    DevHost fresh;
    fresh.set_blockFill(fill);
    PluginSession run(fresh, PluginPath());
    ASSERT_TRUE(run.Load()) << run.error();
    ASSERT_EQ(run.Startup(), 0);
    auto* globals = static_cast<GlobalsView*>(fresh.FindBlock("globals"));
    ASSERT_NE(globals, nullptr);
    EXPECT_EQ(globals->field[1], fresh.basicSuite());
    EXPECT_EQ(globals->field[2], nullptr)
        << "palette dialog, fill " << int(fill);
    EXPECT_EQ(globals->field[3], nullptr) << "access ref, fill " << int(fill);
    EXPECT_EQ(run.Shutdown(), 0);
    EXPECT_EQ(fresh.Unbalanced(), std::vector<std::string>{});
  }
}

TEST_F(LifecycleTest, ShutdownFreesGlobalsAndClearsTheHostsField) {
  ASSERT_EQ(session.Startup(), 0);
  ASSERT_EQ(host.LiveBlocks(), 1u);
  session.set_globals(reinterpret_cast<void*>(0x1234));
  EXPECT_EQ(session.Shutdown(), 0);
  EXPECT_EQ(session.globals(), nullptr);
  EXPECT_EQ(host.LiveBlocks(), 0u);
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

TEST_F(LifecycleTest, FailedAllocationFailsStartupAndShutdownStillAnswers) {
  host.FailCall("SpAllocateBlock", 1, kHostErrBadParameter);
  EXPECT_EQ(session.Startup(), kHostErrBadParameter);
  EXPECT_EQ(host.trace().Count("AiAddMenuItem"), 0u);
  EXPECT_EQ(host.trace().Count("AiAddNotifier"), 0u);

  // No block exists: nothing is read through it or freed, the host's field
  // is still cleared and the answer is the shut-down's own acquisition's.
  session.set_globals(reinterpret_cast<void*>(0x1234));
  EXPECT_EQ(session.Shutdown(), 0);
  EXPECT_EQ(session.globals(), nullptr);
  EXPECT_EQ(host.trace().Count("SpFreeBlock"), 0u);
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

TEST_F(LifecycleTest, ShutdownWithoutBlocksSuiteKeepsTheBlockAndReportsIt) {
  host.lists.SetEntries(16050, {"fnS!", "A suite is missing.", "0", "other"});
  ASSERT_EQ(session.Startup(), 0);
  void* block = host.FindBlock("globals");
  // The shut-down's own hold of the blocks suite follows the table's fifteen.
  host.FailCall("SpAcquireSuite", 16, kHostErrSuiteNotFound);
  session.set_globals(reinterpret_cast<void*>(0x1234));
  size_t mark = Mark();
  EXPECT_EQ(session.Shutdown(), kHostErrSuiteNotFound);
  EXPECT_EQ(session.globals(), nullptr);
  EXPECT_EQ(host.trace().Count("SpFreeBlock"), 0u);
  // Only the table's own rows are given back: the failed hold is not.
  EXPECT_EQ(ArgsOf("SpReleaseSuite", mark), SuiteRows());
  EXPECT_EQ(host.Unbalanced(),
            std::vector<std::string>{"block \"globals\" of " +
                                     std::to_string(5 * sizeof(void*)) +
                                     " bytes not freed"});
  // The code reaches the user; the shut-down's own hold raises no alert.
  EXPECT_TRUE(host.alerts.empty());
  ASSERT_EQ(host.dialogs.modalLog.size(), 1u);
  EXPECT_EQ(host.dialogs.modalLog[0].texts.at(2), "A suite is missing.");
  EXPECT_EQ(host.dialogs.modalLog[0].texts.at(3), "fnS!");

  // The module still has its block, and hands it over at an unload.
  ASSERT_TRUE(session.UnloadLibrary()) << session.error();
  EXPECT_EQ(session.globals(), block);
}

// A host may start the plug-in again after a shut-down that failed: the new
// run takes up the block the failed one could not free, and the next
// shut-down frees it, so nothing is lost.
TEST_F(LifecycleTest, StartupAfterAFailedShutdownTakesUpItsBlock) {
  ASSERT_EQ(session.Startup(), 0);
  void* block = host.FindBlock("globals");
  host.FailCall("SpAcquireSuite", 16, kHostErrSuiteNotFound);
  ASSERT_EQ(session.Shutdown(), kHostErrSuiteNotFound);
  host.ClearFaults();
  ASSERT_EQ(session.Startup(), 0);
  EXPECT_EQ(host.LiveBlocks(), 1u);
  EXPECT_EQ(host.FindBlock("globals"), block);
  EXPECT_EQ(session.Shutdown(), 0);
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

// The host's globals field holds the block only while the library is away:
// start-up and shut-down leave it null, and an unload after a shut-down
// hands back null, not the freed block.
TEST_F(LifecycleTest, GlobalsFieldStaysNullOutsideAnUnload) {
  EXPECT_EQ(session.Startup(), 0);
  EXPECT_EQ(session.globals(), nullptr) << "start-up";
  EXPECT_EQ(session.Shutdown(), 0);
  EXPECT_EQ(session.globals(), nullptr) << "shut-down";
  ASSERT_TRUE(session.UnloadLibrary()) << session.error();
  EXPECT_EQ(session.globals(), nullptr) << "unload after shut-down";
}

// A failed notifier registration is not the start-up's failure: the menu
// registration's code is the answer, whatever the notifier's.
struct RegistrationCase {
  const char* name;
  HostError menuCode;
  HostError notifierCode;
  HostError want;
};

void PrintTo(const RegistrationCase& c, std::ostream* out) { *out << c.name; }

const RegistrationCase kRegistrationCases[] = {
    {"notifier_fails", 0, kHostErrBadParameter, 0},
    {"both_fail", kHostErrNotFound, kHostErrBadParameter, kHostErrNotFound},
};

class StartupRegistration
    : public PluginTest,
      public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(StartupRegistration, AnswersTheMenuItemsCode) {
  const RegistrationCase& c = GetParam();
  if (c.menuCode) host.FailCall("AiAddMenuItem", 1, c.menuCode);
  host.FailCall("AiAddNotifier", 1, c.notifierCode);
  EXPECT_EQ(session.Startup(), c.want);
  EXPECT_EQ(host.trace().Count("AiAddNotifier"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Failures, StartupRegistration,
                         ::testing::ValuesIn(kRegistrationCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

TEST_F(LifecycleTest, UnloadAndReloadCarryTheGlobals) {
  ASSERT_EQ(session.Startup(), 0);
  void* block = host.FindBlock("globals");
  ASSERT_TRUE(session.UnloadLibrary()) << session.error();
  EXPECT_EQ(session.globals(), block);
  EXPECT_EQ(host.trace().Count("SpAcquireSuite"), 15u) << "unload took suites";

  HostError reloaded = -1;
  ASSERT_TRUE(session.ReloadLibrary(&reloaded)) << session.error();
  EXPECT_EQ(reloaded, 0);
  // The fresh module frees the very block it was handed.
  EXPECT_EQ(session.Shutdown(), 0);
  EXPECT_EQ(host.LiveBlocks(), 0u);
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

TEST_F(LifecycleTest, UnloadTakesTheModuleAway) {
  // Every test and every reload starts from a freshly loaded module only
  // if the library really goes.
  ASSERT_TRUE(session.UnloadLibrary());
#ifdef _WIN32
  std::string path = PluginPath();
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  EXPECT_EQ(GetModuleHandleA(name.c_str()), nullptr);
#else
  void* still = dlopen(PluginPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(still, nullptr);
  if (still) dlclose(still);
#endif
}

TEST_F(LifecycleTest, UnloadAndReloadWithoutGlobals) {
  session.set_globals(reinterpret_cast<void*>(0x1234));
  ASSERT_TRUE(session.UnloadLibrary());
  EXPECT_EQ(session.globals(), nullptr) << "unload hands the module's null";

  HostError reloaded = -1;
  ASSERT_TRUE(session.ReloadLibrary(&reloaded));
  EXPECT_EQ(reloaded, 0);
  EXPECT_EQ(session.Shutdown(), 0);
  EXPECT_EQ(host.trace().Count("SpFreeBlock"), 0u);
}

TEST_F(LifecycleTest, ReloadRestartsTheNestingCounter) {
  // The palette's hold keeps the counter at 1 between messages, so a reload
  // that left it alone would make the next message acquire nothing.
  ASSERT_EQ(session.Startup(), 0);
  ASSERT_EQ(session.ApplicationStarted(), 0);
  ASSERT_NE(host.dialogs.FindByName("QuasoPalette"), nullptr);
  size_t mark = Mark();
  EXPECT_EQ(session.Send("SP Interface", "Frobnicate"), 0);
  ASSERT_EQ(ArgsOf("SpAcquireSuite", mark), std::vector<std::string>{})
      << "the palette's hold should keep the suites";

  session.set_globals(host.FindBlock("globals"));
  EXPECT_EQ(session.Send("SP Access", "Reload"), 0);
  mark = Mark();
  EXPECT_EQ(session.Send("SP Interface", "Frobnicate"), 0);
  EXPECT_EQ(ArgsOf("SpAcquireSuite", mark), SuiteRows());
}

}  // namespace

namespace {

// Messages that find no globals block (none yet, or a start-up whose
// allocation failed) answer 0 and touch no dialog instead of reading
// through the missing block.
struct NoGlobalsCase {
  const char* name;
  const char* caller;
  const char* selector;
};

void PrintTo(const NoGlobalsCase& c, std::ostream* out) { *out << c.name; }

const NoGlobalsCase kNoGlobalsCases[] = {
    {"menu_go", "AI Menu", "AI Go"},
    {"menu_update", "AI Menu", "AI Update"},
    {"notify", "AI Notifier", "AI Notify"},
};

class NoGlobals : public PluginTest,
                  public ::testing::WithParamInterface<NoGlobalsCase> {};

TEST_P(NoGlobals, AnswersZeroAndTouchesNoDialog) {
  const NoGlobalsCase& c = GetParam();
  for (bool failedStartup : {false, true}) {
    if (failedStartup) {
      host.FailCall("SpAllocateBlock", 1, kHostErrBadParameter);
      ASSERT_EQ(session.Startup(), kHostErrBadParameter);
    }
    // An item the host knows, so that a check mark on it is a fair call.
    HostMenuItemHandle item = ForeignMenuItem();
    size_t mark = Mark();
    EXPECT_EQ(session.Send(c.caller, c.selector, item), 0);
    for (size_t i = mark; i < host.trace().Size(); ++i)
      EXPECT_EQ(host.trace().Entries()[i].operation.rfind("AdmDialog", 0),
                std::string::npos)
          << host.trace().Entries()[i].Line();
  }
}

INSTANTIATE_TEST_SUITE_P(Messages, NoGlobals,
                         ::testing::ValuesIn(kNoGlobalsCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
