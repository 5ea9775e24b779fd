// A plug-in of this interface written by someone else: it follows the
// interface and trusts the host exactly as far as the interface lets it.
// It checks every answer a host that follows the interface may give (any
// call may fail), and nothing a legal host cannot break:
// - the menu and notifier handlers read the globals block without checking
//   it, since a host sends those messages only for items and notifiers
//   registered in a run, and they are registered after the block exists;
// - the notifier creates the palette without asking whether there is one:
//   a host notifies that the application started once a run;
// - About calls the dialog suite it acquired without checking the table: a
//   host that answers an acquisition with 0 hands out the suite.
// The validator's default run passes it; its hostile run finds each of these.
#include "host/message.h"
#include "host/names.h"
#include "host/suites.h"

namespace {

struct Globals {
  const SpBasicSuite* basic;  // for the palette's own hold, between messages
  HostMenuItemHandle menuItem;
  HostNotifierHandle notifier;
  AdmDialogRef palette;
  // The palette's hold on the access suite and its access reference, taken
  // by its init procedure and given back by its destroy procedure.
  const SpAccessSuite* paletteAccess;
  HostAccessRef access;
  HostPluginRef plugin;
  bool closedByUser;  // the palette went while the plug-in ran
};

Globals* gGlobals = nullptr;
const SpBlocksSuite* sBlocks = nullptr;
const SpAccessSuite* sAccess = nullptr;
const AiMenuSuite* sMenu = nullptr;
const AiNotifierSuite* sNotifier = nullptr;
const AdmDialogSuite* sDialog = nullptr;

constexpr int32_t kPaletteTemplate = 16000;
constexpr int32_t kAboutTemplate = 16001;
constexpr char kPrefix[] = "Trusting";

struct Row {
  const char* name;
  int32_t version;
  const void** slot;
};
const Row kRows[] = {
    {kSpBlocksSuite, kSpBlocksSuiteVersion,
     reinterpret_cast<const void**>(&sBlocks)},
    {kSpAccessSuite, kSpAccessSuiteVersion,
     reinterpret_cast<const void**>(&sAccess)},
    {kAiMenuSuite, kAiMenuSuiteVersion, reinterpret_cast<const void**>(&sMenu)},
    {kAiNotifierSuite, kAiNotifierSuiteVersion,
     reinterpret_cast<const void**>(&sNotifier)},
    {kAdmDialogSuite, kAdmDialogSuiteVersion,
     reinterpret_cast<const void**>(&sDialog)},
};
constexpr int kRowCount = sizeof(kRows) / sizeof(kRows[0]);

void Release(const SpBasicSuite* basic, int count) {
  for (int i = count - 1; i >= 0; --i)
    basic->SpReleaseSuite(kRows[i].name, kRows[i].version);
}

// All or nothing: a suite the host cannot give refuses the message.
HostError Acquire(const SpBasicSuite* basic) {
  for (int i = 0; i < kRowCount; ++i) {
    HostError err =
        basic->SpAcquireSuite(kRows[i].name, kRows[i].version, kRows[i].slot);
    if (err != 0) {
      Release(basic, i);
      return err;
    }
  }
  return 0;
}

bool gShuttingDown = false;

void HOST_API PaletteDestroy(AdmDialogRef dialog) {
  if (!gGlobals || gGlobals->palette != dialog) return;
  gGlobals->palette = nullptr;
  gGlobals->closedByUser = !gShuttingDown;
  gGlobals->paletteAccess->SpReleasePlugin(gGlobals->access);
  gGlobals->basic->SpReleaseSuite(kSpAccessSuite, kSpAccessSuiteVersion);
}

// The palette keeps the library loaded while it exists, and holds the
// suite it needs to let go of it.
HostError HOST_API PaletteInit(AdmDialogRef dialog) {
  const void* access = nullptr;
  HostError err = gGlobals->basic->SpAcquireSuite(
      kSpAccessSuite, kSpAccessSuiteVersion, &access);
  if (err != 0) return err;
  gGlobals->paletteAccess = static_cast<const SpAccessSuite*>(access);
  err = gGlobals->paletteAccess->SpAcquirePlugin(gGlobals->plugin,
                                                 &gGlobals->access);
#ifdef TRUSTING_IGNORES_ACCESS
  // A variant that keeps its palette whatever the host answered: without
  // the reference the host may unload the library under the palette.
  err = 0;
#endif
  if (err != 0) {
    gGlobals->basic->SpReleaseSuite(kSpAccessSuite, kSpAccessSuiteVersion);
    return err;
  }
  gGlobals->palette = dialog;
  sDialog->AdmDialogSetDestroyProc(dialog, PaletteDestroy);
  return 0;
}

void CreatePalette(HostMessage* message) {
  gGlobals->plugin = message->pluginRef;
  AdmDialogRef made = sDialog->AdmDialogCreate(
      message->pluginRef, "Trusting Palette", kPaletteTemplate,
      kAdmStyleFloatingDockable, PaletteInit, nullptr);
  // A creation the host refused leaves no palette, whatever init recorded.
  if (!made) gGlobals->palette = nullptr;
}

HostError Startup(HostMessage* message) {
  // A shut-down that never ran (its message failed) left the last run's
  // state, palette included: the new run takes it up.
  HostError err = 0;
  if (!gGlobals) {
    void* block = nullptr;
    err = sBlocks->SpAllocateBlock(sizeof(Globals), kPrefix, &block);
    if (err != 0) return err;
    gGlobals = static_cast<Globals*>(block);
    *gGlobals = Globals{};
  }
  gGlobals->basic = message->basicSuite;
  gGlobals->plugin = message->pluginRef;
  static unsigned char text[] =
      "\x0F"
      "Trusting Window";
  HostMenuRecord record = {"Tool Palettes", text};
  err = sMenu->AiAddMenuItem(message->pluginRef, "Trusting Menu Item", &record,
                             kAiMenuWantsUpdate, &gGlobals->menuItem);
  HostError notifierErr = sNotifier->AiAddNotifier(
      message->pluginRef, "Trusting Notifier", kAiApplicationStartedNotifier,
      &gGlobals->notifier);
  return err != 0 ? err : notifierErr;
}

// A host may shut down a plug-in whose start-up failed.
HostError Shutdown(HostMessage* message) {
  message->globals = nullptr;
  if (!gGlobals) return 0;
  gShuttingDown = true;
  if (gGlobals->palette) sDialog->AdmDialogDestroy(gGlobals->palette);
  gShuttingDown = false;
  sBlocks->SpFreeBlock(gGlobals);
  gGlobals = nullptr;
  return 0;
}

HostError Notify(HostMessage* message) {
  CreatePalette(message);
  return 0;
}

#ifdef TRUSTING_REOPENS_UNCHECKED
// A variant with one fault more, on a path the standard session never
// takes: once the user closed the palette, the item opens it again and
// shows whatever the creation gave, also nothing.
HostError MenuGo(HostMessage* message) {
  if (!gGlobals->palette && gGlobals->closedByUser) CreatePalette(message);
  if (!gGlobals->palette && !gGlobals->closedByUser) return 0;
  HostBoolean visible = sDialog->AdmDialogIsVisible(gGlobals->palette);
  sDialog->AdmDialogShow(gGlobals->palette, visible ? 0 : 1);
  return 0;
}
#else
// The palette comes with the application; once the user closed it, the
// item has nothing to show. The mark follows at once, not only when the
// menus next open.
HostError MenuGo(HostMessage* message) {
  if (!gGlobals->palette) return 0;
  HostBoolean visible = sDialog->AdmDialogIsVisible(gGlobals->palette);
  sDialog->AdmDialogShow(gGlobals->palette, visible ? 0 : 1);
  sMenu->AiCheckMenuItem(message->menuItem, visible ? 0 : 1);
  return 0;
}
#endif

HostError MenuUpdate(HostMessage* message) {
  HostBoolean visible =
      gGlobals->palette ? sDialog->AdmDialogIsVisible(gGlobals->palette) : 0;
  sMenu->AiCheckMenuItem(message->menuItem, visible ? 1 : 0);
  return 0;
}

HostError About(HostMessage* message) {
  sDialog->AdmDialogModal(message->pluginRef, "About Trusting", kAboutTemplate,
                          kAdmStyleModal, nullptr, nullptr);
  return 0;
}

}  // namespace

#if defined(_WIN32)
#define TRUSTING_EXPORT
#else
#define TRUSTING_EXPORT __attribute__((visibility("default")))
#endif

// Named otherwise than most plug-ins' entry point: the host must call and
// trace it by the name the property list gives.
extern "C" TRUSTING_EXPORT HostError HOST_API
TrustingMain(const char* caller, const char* selector, HostMessage* message) {
  const SpBasicSuite* basic = message->basicSuite;
  auto is = [basic](const char* a, const char* b) {
    return basic->SpIsEqual(a, b) != 0;
  };
  if (is(caller, kCallerSpAccess)) {
    if (is(selector, kSelectorUnload)) message->globals = gGlobals;
    if (is(selector, kSelectorReload))
      gGlobals = static_cast<Globals*>(message->globals);
    return 0;
  }
  HostError result = Acquire(basic);
  if (result != 0) return result;
  if (is(caller, kCallerSpInterface)) {
    if (is(selector, kSelectorStartup))
      result = Startup(message);
    else if (is(selector, kSelectorShutdown))
      result = Shutdown(message);
    else if (is(selector, kSelectorAbout))
      result = About(message);
  } else if (is(caller, kCallerAiMenu)) {
    if (is(selector, kSelectorAiGo))
      result = MenuGo(message);
    else if (is(selector, kSelectorAiUpdate))
      result = MenuUpdate(message);
  } else if (is(caller, kCallerAiNotifier)) {
    if (is(selector, kSelectorAiNotify)) result = Notify(message);
  }
  Release(basic, kRowCount);
  return result;
}
