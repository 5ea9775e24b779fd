// The palette's life: creation on the application-started notification,
// the init and destroy procedures, the preferences it leaves behind, and
// the suites and access reference it holds meanwhile.
#include <functional>
#include <limits>

#include "tests/support/palette_test.h"
#include "tests/support/trace_match.h"

namespace {

// Checks what the palette's init procedure does while the host creates the dialog, using the calls
// recorded as nested inside that AdmDialogCreate. It also checks what the procedure leaves behind:
// the dialog stored in the globals, one access reference, no open app context and no show call.
TEST_F(PaletteTest, InitProcedureRunsItsStepsInOrder) {
  ASSERT_EQ(session.Startup(), 0);
  ASSERT_EQ(session.ApplicationStarted(), 0);
  ASSERT_NE(Palette(), nullptr);
  // References are turned into the strings the trace records, so expected lines can be built from
  // them.
  std::string palette = Ref(Palette());
  std::string plugin = Ref(host.pluginRef());
  size_t create = LastCall("AdmDialogCreate");
  // Name, template, style, then the init procedure and no user data.
  EXPECT_TRUE(TraceMatches(plugin + ", \"QuasoPalette\", 16000, 3, <proc>, 0",
                           host.trace().At(create).arguments));
  // The copy's destination is a buffer on the plug-in's stack; the context
  // is pushed and popped in nesting order, which the host checks.
  EXPECT_TRUE(TraceMatches(
      std::vector<std::string>{
          "AdmDialogGetPluginRef(" + palette + ")",
          "AiPushAppContext(" + plugin + ")",
          "SpAcquirePlugin(" + plugin + ")",
          "AdmDialogSetDestroyProc(" + palette + ", <proc>)",
          "AsCopyString(<buffer>, \"KorvaneDialogs\")",
          "AiGetStringPref(\"QuasoPalette\", \"kADM_DPDockGroupStr\")",
          "AiGetIntegerPref(\"QuasoPalette\", \"kADM_DPDockCodeStr\")",
          "AdmDialogGetBoundsRect(" + palette + ")",
          "AdmGetPaletteArea()",
          "AiGetPointPref(\"QuasoPalette\", \"kADM_DPLocationStr\")",
          "AdmDialogSetBoundsRect(" + palette + ", {818, 687, 1030, 799})",
          "AdmGroupSetInfo(" + palette + ", \"KorvaneDialogs\", 7168)",
          "AiPopAppContext(<ref>)",
      },
      NestedIn(create)));
  // The palette's own suite hold nests: nothing is acquired inside.
  EXPECT_EQ(ArgsOf("SpAcquireSuite").size(), 30u);  // start-up, notify
  // The init procedure stores the new dialog in the globals block, so the field and the host's
  // palette are the same object.
  EXPECT_EQ(PaletteField(), Palette());
  // The SpAcquirePlugin made during init stays held until the destroy procedure releases it.
  EXPECT_EQ(host.AccessRefsHeld(), 1u);
  // Each AiPushAppContext in the init procedure has been popped again.
  EXPECT_EQ(host.contexts.open(), 0u);
  EXPECT_EQ(host.trace().Count("AdmDialogShow"), 0u);
}

// Describes one run of the destroy procedure. wantVisible is both the value expected in the
// boolean write and, tested as non-zero, the value read back from the preferences.
struct DestroyCase {
  const char* name;
  std::optional<HostBoolean> visibleAnswer;  // else the model's
  bool hidden;                               // the user hid the palette
  HostBoolean wantVisible;
};

void PrintTo(const DestroyCase& c, std::ostream* out) { *out << c.name; }

// The third case shows that the plug-in writes the host's visibility answer unchanged, so 256 is
// stored as 256 rather than squeezed to 1.
const DestroyCase kDestroyCases[] = {
    {"visible_palette", std::nullopt, false, 1},
    {"hidden_palette", std::nullopt, true, 0},
    {"visibility_answer_256_passed_on", 256, false, 256},
};

class DestroyProcedure : public PaletteTest,
                         public ::testing::WithParamInterface<DestroyCase> {};

// Shut-down destroys the palette, and its destroy procedure writes dock code, group, location and
// visibility in that order before releasing the plug-in reference.
TEST_P(DestroyProcedure, WritesTheFourPreferencesInOrderThenLetsGo) {
  const DestroyCase& c = GetParam();
  // A stored point {100, 200} creates the palette with its top at 194, and the destroy procedure
  // must write back {100, 200}, the same place.
  host.preferences.PutPoint(kPrefix, kLocationKey, {100, 200});
  StartWithPalette();
  // The model's own visibility answer follows this flag unless the case sets an explicit answer
  // below.
  if (c.hidden) Palette()->visible = false;
  Palette()->group = "Bottom Dock";
  // 0x1C02 is 7170 in decimal, which is the value the integer write below must carry.
  Palette()->dockCode = 0x1C02;
  std::string palette = Ref(Palette());
  if (c.visibleAnswer) host.Answer("AdmDialogIsVisible", *c.visibleAnswer);

  // Only calls after this mark count, so the start-up's calls do not match AdmDialogDestroy.
  size_t mark = Mark();
  ASSERT_EQ(session.Shutdown(), 0);
  // The destroy procedure runs inside AdmDialogDestroy, so its writes are looked for among the
  // calls nested in the last one.
  size_t destroy = LastCall("AdmDialogDestroy");
  EXPECT_EQ(ArgsOf("AdmDialogDestroy", mark),
            std::vector<std::string>{palette});
  EXPECT_TRUE(TraceMatches(
      std::vector<std::string>{
          "AdmGroupGetInfo(" + palette + ")",
          "AdmDialogGetBoundsRect(" + palette + ")",
          "AdmDialogIsVisible(" + palette + ")",
          "AiPutIntegerPref(\"QuasoPalette\", \"kADM_DPDockCodeStr\", 7170)",
          "AiPutStringPref(\"QuasoPalette\", \"kADM_DPDockGroupStr\", "
          "\"Bottom Dock\")",
          // The top edge plus 6: read back, it lands where it was.
          "AiPutPointPref(\"QuasoPalette\", \"kADM_DPLocationStr\", "
          "{100, 200})",
          "AiPutBooleanPref(\"QuasoPalette\", \"kADM_DPVisibleStr\", " +
              std::to_string(c.wantVisible) + ")",
          "SpReleasePlugin(<ref>)",
      },
      NestedIn(destroy)));
  EXPECT_EQ(*host.preferences.Boolean(kPrefix, kVisibleKey),
            c.wantVisible != 0);
  // The access reference taken in the init procedure is gone, and with it everything the host
  // counts as unbalanced.
  EXPECT_EQ(host.AccessRefsHeld(), 0u);
  EXPECT_EQ(host.dialogs.LiveDialogs(), 0u);
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Visibility, DestroyProcedure,
                         ::testing::ValuesIn(kDestroyCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// An unmoved palette comes back exactly where it was, run after run; a
// moved one comes back where the user left it.
struct ReturnCase {
  const char* name;
  // A location written to the preferences before the first run, if any.
  std::optional<HostPoint> stored;
  // Where the user drags the palette before the first shut-down, if anywhere.
  std::optional<HostRect> movedTo;
  HostRect first;
  HostRect again;
};

void PrintTo(const ReturnCase& c, std::ostream* out) { *out << c.name; }

// Each expected rect is 212 wide and 112 tall. A stored point gives a top six less than its y, so
// {100, 200} gives top 194. With no stored point the palette starts at {790, 694}. At kMax the
// rect is kept inside the range, and a zero-height rect with its top at kMax comes back as a
// full-height rect ending at kMax.
const ReturnCase kReturnCases[] = {
    {"unmoved_from_a_stored_location",
     HostPoint{100, 200},
     std::nullopt,
     {100, 194, 312, 306},
     {100, 194, 312, 306}},
    {"unmoved_from_the_default_corner",
     std::nullopt,
     std::nullopt,
     {790, 694, 1002, 806},
     {790, 694, 1002, 806}},
    {"moved_by_the_user",
     std::nullopt,
     HostRect{300, 50, 512, 162},
     {790, 694, 1002, 806},
     {300, 50, 512, 162}},
    {"moved_to_the_top_edge_of_the_range",
     std::nullopt,
     HostRect{0, kMin, 212, kMin + 112},
     {790, 694, 1002, 806},
     {0, kMin, 212, kMin + 112}},
    {"unmoved_at_the_upper_limit",
     HostPoint{kMax, kMax},
     std::nullopt,
     {kMax - 212, kMax - 112, kMax, kMax},
     {kMax - 212, kMax - 112, kMax, kMax}},
    {"dialog_manager_reports_a_top_at_the_limit",
     std::nullopt,
     HostRect{0, kMax, 212, kMax},
     {790, 694, 1002, 806},
     {0, kMax - 112, 212, kMax}},
};

class Return : public PaletteTest,
               public ::testing::WithParamInterface<ReturnCase> {};

// Stores the location once at the first shut-down. Runs two and three must both give the same
// rect, so writing and reading the location back has to round-trip without drifting.
TEST_P(Return, ThreeRunsInOneHost) {
  const ReturnCase& c = GetParam();
  // A 210 by 100 template in a 1000 by 800 palette area gives the default corner expected in the
  // cases.
  SetPaletteTemplate(210, 100);
  host.dialogs.paletteArea = {0, 0, 1000, 800};
  if (c.stored) host.preferences.PutPoint(kPrefix, kLocationKey, *c.stored);
  StartWithPalette();
  EXPECT_EQ(Palette()->bounds, c.first);
  if (c.movedTo) Palette()->bounds = *c.movedTo;
  ASSERT_EQ(session.Shutdown(), 0);

  for (int run = 2; run <= 3; ++run) {
    // Starts a fresh run in the same host; the preferences written by the last shut-down carry
    // over.
    NewRun();
    ASSERT_NE(Palette(), nullptr);
    EXPECT_EQ(Palette()->bounds, c.again) << "run " << run;
    ASSERT_EQ(session.Shutdown(), 0);
  }
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Runs, Return, ::testing::ValuesIn(kReturnCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// The stored visibility is written for others; a new palette never reads it.
struct VisibilityCase {
  // Describes a visibility preference and whether the dialog manager shows new palettes.
  const char* name;
  std::optional<bool> stored;
  bool managerShows;
};

void PrintTo(const VisibilityCase& c, std::ostream* out) { *out << c.name; }

// The stored value is set to agree and to disagree with the manager, so that a palette which read
// it would fail at least one case.
const VisibilityCase kVisibilityCases[] = {
    {"none_stored_manager_shows", std::nullopt, true},
    {"false_stored_manager_shows", false, true},
    {"true_stored_manager_shows", true, true},
    {"none_stored_manager_hides", std::nullopt, false},
    {"true_stored_manager_hides", true, false},
};

class StoredVisibility : public PaletteTest,
                         public ::testing::WithParamInterface<VisibilityCase> {
};

// Whatever is stored, the palette's visibility is the dialog manager's. Creation makes exactly the
// thirteen nested calls of the init procedure, without a show call or a visibility query.
TEST_P(StoredVisibility, ChangesNothingAtCreation) {
  const VisibilityCase& c = GetParam();
  host.dialogs.showNewPalettes = c.managerShows;
  if (c.stored) host.preferences.PutBoolean(kPrefix, kVisibleKey, *c.stored);
  StartWithPalette();
  EXPECT_EQ(Palette()->visible, c.managerShows);
  EXPECT_EQ(NestedIn(LastCall("AdmDialogCreate")).size(), 13u);
  EXPECT_EQ(host.trace().Count("AdmDialogShow"), 0u);
  EXPECT_EQ(host.trace().Count("AdmDialogIsVisible"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredVisibility,
                         ::testing::ValuesIn(kVisibilityCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// Which "AI Notify" messages create a palette.
struct NotifyCase {
  const char* name;
  int notifications;  // with the registered handle
  bool foreign;       // one more with a handle the plug-in never got
  size_t wantCreated;
};

void PrintTo(const NotifyCase& c, std::ostream* out) { *out << c.name; }

// The last case mixes a foreign notification with three registered ones, and still only one
// palette may exist.
const NotifyCase kNotifyCases[] = {
    {"registered_handle_creates_the_palette", 1, false, 1},
    {"foreign_handle_creates_nothing", 0, true, 0},
    {"second_notification_keeps_the_first_palette", 2, false, 1},
    {"third_notification_too", 3, true, 1},
};

class Notify : public PaletteTest,
               public ::testing::WithParamInterface<NotifyCase> {};

// Registers exactly one application-started notifier at start-up. Only a notification carrying
// that notifier's handle creates a palette, and later ones keep the first palette.
TEST_P(Notify, CreatesOnePaletteAtMost) {
  const NotifyCase& c = GetParam();
  ASSERT_EQ(session.Startup(), 0);
  auto registered =
      host.notifiers.OfType(host.pluginRef(), kAiApplicationStartedNotifier);
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(ArgsOf("AiAddNotifier"),
            std::vector<std::string>{Ref(host.pluginRef()) +
                                     ", \"notifierName\", "
                                     "\"AI Application Started Notifier\""});
  // The address of this local is a handle the host never gave out, so the plug-in must not take it
  // for its notifier.
  int foreignTag = 0;
  if (c.foreign)
    EXPECT_EQ(session.Send(kCallerAiNotifier, kSelectorAiNotify, &foreignTag),
              0);
  void* first = nullptr;
  for (int i = 0; i < c.notifications; ++i) {
    EXPECT_EQ(session.Send(kCallerAiNotifier, kSelectorAiNotify,
                           registered[0]->handle()),
              0);
    // The palette from the first notification is the one every later notification must leave in
    // place.
    if (i == 0) first = PaletteField();
  }
  EXPECT_EQ(host.trace().Count("AdmDialogCreate"), c.wantCreated);
  EXPECT_EQ(host.dialogs.LiveDialogs(), c.wantCreated);
  EXPECT_EQ(host.AccessRefsHeld(), c.wantCreated);
  if (c.wantCreated) EXPECT_EQ(PaletteField(), first);
  // Whatever came, shut-down leaves nothing behind.
  EXPECT_EQ(session.Shutdown(), 0);
  EXPECT_EQ(host.dialogs.LiveDialogs(), 0u);
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Handles, Notify, ::testing::ValuesIn(kNotifyCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// What the shut-down does about the palette, in each state it can be in.
struct ShutdownCase {
  const char* name;
  bool notify;             // the application started
  bool creationFails;      // the dialog manager answered no dialog
  bool hostDestroysFirst;  // the dialog manager closed it between calls
  size_t wantDestroyCalls;
  size_t wantWrites;  // preference writes during the shut-down
};

void PrintTo(const ShutdownCase& c, std::ostream* out) { *out << c.name; }

// A destroy writes four preferences. A palette the host already destroyed, or one whose creation
// failed, gives no destroy call and no writes.
const ShutdownCase kShutdownCases[] = {
    {"no_palette_makes_no_call", false, false, false, 0, 0},
    {"palette_is_destroyed_once", true, false, false, 1, 4},
    {"palette_the_host_destroyed_makes_no_call", true, false, true, 0, 0},
    {"failed_creation_makes_no_call", true, true, false, 0, 0},
};

class Shutdown : public PaletteTest,
                 public ::testing::WithParamInterface<ShutdownCase> {};

TEST_P(Shutdown, DestroysThePaletteOnlyIfItExists) {
  const ShutdownCase& c = GetParam();
  ASSERT_EQ(session.Startup(), 0);
  // Makes AdmDialogCreate answer 1, so the globals keep no palette and the user is not told.
  if (c.creationFails) host.FailCall("AdmDialogCreate", 1, 1);
  if (c.notify) EXPECT_EQ(session.ApplicationStarted(), 0);
  // The host destroys the palette between plug-in calls. Its destroy procedure runs then, so the
  // shut-down finds nothing to destroy.
  if (c.hostDestroysFirst)
    host.CallBack([&] { host.dialogs.Destroy(Palette()); });
  if (c.creationFails) {
    EXPECT_EQ(PaletteField(), nullptr);
    EXPECT_EQ(host.dialogs.modalLog.size(), 0u) << "nothing is reported";
  }
  size_t mark = Mark();
  EXPECT_EQ(session.Shutdown(), 0);
  EXPECT_EQ(ArgsOf("AdmDialogDestroy", mark).size(), c.wantDestroyCalls);
  // A destroy makes three AdmDialog calls: reading the bounds, asking about visibility, and
  // destroying.
  EXPECT_EQ(CallsStartingWith("AdmDialog", mark), c.wantDestroyCalls * 3);
  EXPECT_EQ(CallsStartingWith("AiPut", mark), c.wantWrites);
  EXPECT_EQ(host.dialogs.LiveDialogs(), 0u);
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(States, Shutdown, ::testing::ValuesIn(kShutdownCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// The suites stay held from the palette's init procedure to its destroy
// procedure, and go back when the last hold ends, inside a call or not.
struct Moment {
  // One step of a palette's life, with the suite traffic it must cause. holdsAfter counts the
  // holds left on each suite afterwards.
  const char* what;
  std::function<void(PaletteTest&)> act;
  size_t acquires;
  size_t releases;
  int holdsAfter;  // of each suite
  size_t accessRefsAfter;
};

// Follows two lives step by step. The 15 suites acquired for the notification stay held through
// later messages, which then acquire nothing. They are released in one batch by whichever destroy
// comes first: shut-down releases 16, counting its own hold of the blocks suite, and the host's
// destroy between calls releases 15.
TEST_F(PaletteTest, SuitesAreHeldForThePalettesWholeLife) {
  auto send = [this](const char* caller, const char* selector) {
    return [=](PaletteTest&) {
      // Menu messages carry the plug-in's item handle, or null when no item exists.
      session.Send(caller, selector, Item() ? Item()->handle() : nullptr);
    };
  };
  auto hostDestroys = [this](PaletteTest&) {
    host.CallBack([&] { host.dialogs.Destroy(Palette()); });
  };
  const std::vector<std::pair<const char*, std::vector<Moment>>> lives = {
      {"shut_down_destroys",
       {
           {"startup", [this](PaletteTest&) { session.Startup(); }, 15, 15, 0,
            0},
           {"notify", [this](PaletteTest&) { session.ApplicationStarted(); },
            15, 0, 1, 1},
           {"go", send(kCallerAiMenu, kSelectorAiGo), 0, 0, 1, 1},
           {"update", send(kCallerAiMenu, kSelectorAiUpdate), 0, 0, 1, 1},
           // Its own hold of the blocks suite, then the last release.
           {"shutdown", [this](PaletteTest&) { session.Shutdown(); }, 1, 16, 0,
            0},
       }},
      {"host_destroys_between_calls",
       {
           {"startup", [this](PaletteTest&) { session.Startup(); }, 15, 15, 0,
            0},
           {"notify", [this](PaletteTest&) { session.ApplicationStarted(); },
            15, 0, 1, 1},
           {"host_destroys", hostDestroys, 0, 15, 0, 0},
           {"update", send(kCallerAiMenu, kSelectorAiUpdate), 15, 15, 0, 0},
           {"shutdown", [this](PaletteTest&) { session.Shutdown(); }, 16, 16, 0,
            0},
       }},
  };
  // Both lives run one after the other in the same fixture; each must end with nothing unbalanced.
  for (const auto& [life, moments] : lives) {
    for (const Moment& m : moments) {
      size_t mark = Mark();
      m.act(*this);
      // The trace is set after the step so failures name the life and the step.
      SCOPED_TRACE(std::string(life) + ", " + m.what);
      EXPECT_EQ(ArgsOf("SpAcquireSuite", mark).size(), m.acquires);
      EXPECT_EQ(ArgsOf("SpReleaseSuite", mark).size(), m.releases);
      EXPECT_EQ(host.SuiteHolds(kAdmDialogSuite), m.holdsAfter);
      EXPECT_EQ(host.SuiteHolds(kAiPreferenceSuite), m.holdsAfter);
      EXPECT_EQ(host.AccessRefsHeld(), m.accessRefsAfter);
    }
    EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
  }
}

// While the palette holds its access reference the library cannot be unloaded. Once the host
// destroys the palette, the unload, reload and shut-down all succeed with nothing left over.
TEST_F(PaletteTest, UnloadWaitsForThePalette) {
  StartWithPalette();
  EXPECT_FALSE(session.UnloadLibrary()) << "the access reference is held";
  host.CallBack([&] { host.dialogs.Destroy(Palette()); });
  EXPECT_TRUE(session.UnloadLibrary()) << session.error();
  EXPECT_TRUE(session.ReloadLibrary());
  EXPECT_EQ(session.Shutdown(), 0);
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

// A failed menu item fails the start-up, but the notifier is still registered, so the palette is
// still created at the notification.
TEST_F(PaletteTest, FailedMenuItemFailsStartupButThePaletteStillComes) {
  host.FailCall("AiAddMenuItem", 1, kHostErrBadParameter);
  EXPECT_EQ(session.Startup(), kHostErrBadParameter);
  EXPECT_EQ(
      host.notifiers.OfType(host.pluginRef(), kAiApplicationStartedNotifier)
          .size(),
      1u);
  EXPECT_EQ(session.ApplicationStarted(), 0);
  EXPECT_NE(Palette(), nullptr);
  EXPECT_EQ(session.Shutdown(), 0);
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

// A whole run and the next, as the application drives them: the palette
// comes, the menu shows and hides it, the shut-down stores it, and the next
// run brings it back as it was left.
TEST_F(PaletteTest, TwoRunsRestoreThePaletteAsItWasLeft) {
  // Opening the menus sets the item's check mark from the palette's visibility. Choosing the item
  // toggles that visibility.
  StartWithPalette();
  EXPECT_EQ(session.OpenMenus(), 0);
  EXPECT_TRUE(Item()->checked);
  EXPECT_EQ(session.ChooseMenuItem(kItemName), 0);
  EXPECT_EQ(session.OpenMenus(), 0);
  EXPECT_FALSE(Palette()->visible);
  EXPECT_FALSE(Item()->checked);
  EXPECT_EQ(session.ChooseMenuItem(kItemName), 0);
  EXPECT_EQ(session.OpenMenus(), 0);
  EXPECT_TRUE(Palette()->visible);
  EXPECT_TRUE(Item()->checked);
  // The user moves and docks it.
  Palette()->bounds = {40, 60, 252, 172};
  Palette()->group = "Side Dock";
  Palette()->dockCode = 0x0C01;
  ASSERT_EQ(session.Shutdown(), 0);
  // Shut-down leaves exactly four preferences: dock code, group, location and visibility.
  EXPECT_EQ(host.preferences.size(), 4u);

  // The next run reads those preferences back, so the bounds, group and dock code must come back
  // exactly as they were left.
  NewRun();
  ASSERT_NE(Palette(), nullptr);
  EXPECT_EQ(Palette()->bounds, (HostRect{40, 60, 252, 172}));
  EXPECT_EQ(Palette()->group, "Side Dock");
  EXPECT_EQ(Palette()->dockCode, 0x0C01);
  EXPECT_EQ(session.OpenMenus(), 0);
  EXPECT_TRUE(Item()->checked);
  ASSERT_EQ(session.Shutdown(), 0);
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

}  // namespace
