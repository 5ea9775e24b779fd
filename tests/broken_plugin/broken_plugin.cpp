// A plug-in of this interface with classic faults planted on purpose, for
// the validator to find. Each fault sits where only one kind of test
// reaches it:
// - a failed suite acquisition returns without releasing the suites already
//   acquired (withheld suites);
// - "Reload" calls a suite through a pointer kept from before the unload,
//   not held at that moment, and calls slot 3 of the menu suite, which the
//   interface reserves (life cycle);
// - "AI Go" with a handle that is not its own reads through a null pointer
//   (random messages);
// - a shut-down whose preference write fails answers the error and leaves
//   its globals block in the message for the next run, whose start-up
//   ignores it and allocates another (fault sweep, once the host starts the
//   plug-in again after the failed shut-down);
// - the application-started notification shows the palette without
//   checking that it was made (fault sweep);
// - "AI Go" waits while "visible" is neither 0 nor 1, which a host may
//   answer for "true", and loops forever (host quirks);
// - after its item was chosen an odd number of times, shut-down leaves the
//   palette open and keeps the access reference it took for it, and About
//   leaves its application context pushed (random messages: the standard
//   session chooses each item twice);
// - on Windows, an odd choice also makes a brush and a window of its own,
//   which an even one destroys and shut-down forgets (random messages);
// - on the ways out of failed calls it gives back what is not its own (fault
//   sweep): a start-up whose allocation failed releases the blocks suite
//   once more than it acquired it; one whose notifier could not be added
//   frees the notifier field's address, which is no block; a palette whose
//   access reference could not be taken gives back the one it never got; a
//   check mark that could not be set gives back the palette's reference,
//   which shut-down gives back again; About, when its context cannot be
//   pushed, frees its text block twice;
// - memory (random messages, after an odd count): About writes a byte past
//   its globals block, and shut-down writes its count into the block after
//   freeing it, then frees it again; on Windows About also writes past an
//   8-byte buffer of the C runtime's malloc, and touches a page it has not
//   committed, its own handler committing it and hiding the fault. Built
//   without the sanitizer's checks, as a plug-in nobody here built is.
#include <stdlib.h>

#include "host/message.h"
#include "host/names.h"
#include "host/suites.h"

#if defined(_WIN32)
// The one plug-in of ours that calls the system itself, to leave its
// objects behind. A shared object has no windows or GDI objects, and the
// native host counts none, so the native build leaves this out.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

struct Globals {
  HostMenuItemHandle menuItem;
  HostNotifierHandle notifier;
  AdmDialogRef dialog;
  HostAccessRef access;  // keeps the library loaded while the palette lives
  const AiPreferenceSuite* keptPreference;  // outlives its hold: the fault
  int32_t reloads;
  int32_t chosen;
  void* brush;   // Windows: made on an odd choice, the fault
  void* window;  // likewise
};

struct MenuState {
  int32_t chosen;
};

Globals* gGlobals = nullptr;
const SpBlocksSuite* sBlocks = nullptr;
const SpAccessSuite* sAccess = nullptr;
const AiContextSuite* sContext = nullptr;
const AiPreferenceSuite* sPreference = nullptr;
const AiMenuSuite* sMenu = nullptr;
const AiNotifierSuite* sNotifier = nullptr;
const AdmBasicSuite* sAdmBasic = nullptr;
const AdmDialogSuite* sAdmDialog = nullptr;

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
    {kAiContextSuite, kAiContextSuiteVersion,
     reinterpret_cast<const void**>(&sContext)},
    {kAiPreferenceSuite, kAiPreferenceSuiteVersion,
     reinterpret_cast<const void**>(&sPreference)},
    {kAiMenuSuite, kAiMenuSuiteVersion, reinterpret_cast<const void**>(&sMenu)},
    {kAiNotifierSuite, kAiNotifierSuiteVersion,
     reinterpret_cast<const void**>(&sNotifier)},
    {kAdmBasicSuite, kAdmBasicSuiteVersion,
     reinterpret_cast<const void**>(&sAdmBasic)},
    {kAdmDialogSuite, kAdmDialogSuiteVersion,
     reinterpret_cast<const void**>(&sAdmDialog)},
};

HostError Acquire(const SpBasicSuite* basic) {
  for (const Row& row : kRows) {
    HostError err = basic->SpAcquireSuite(row.name, row.version, row.slot);
    if (err != 0) return err;  // fault: the rows before stay acquired
  }
  return 0;
}

void Release(const SpBasicSuite* basic) {
  for (const Row& row : kRows) basic->SpReleaseSuite(row.name, row.version);
}

HostError Startup(HostMessage* message) {
  // Not a fault: a plug-in may probe for a newer suite first. The host
  // serves none, answers kHostErrSuiteNotFound and notes the question.
  const SpBasicSuite* basic = message->basicSuite;
  const void* newer = nullptr;
  if (basic->SpAcquireSuite(kAiMenuSuite, kAiMenuSuiteVersion + 1, &newer) == 0)
    basic->SpReleaseSuite(kAiMenuSuite, kAiMenuSuiteVersion + 1);
  // fault: a block a failed shut-down handed over in message->globals is
  // not looked at, and is lost
  void* block = nullptr;
  HostError err = sBlocks->SpAllocateBlock(sizeof(Globals), "globals", &block);
  if (err != 0) {
    // fault: released here and again with the message's other suites
    basic->SpReleaseSuite(kSpBlocksSuite, kSpBlocksSuiteVersion);
    return err;
  }
  gGlobals = static_cast<Globals*>(block);
  *gGlobals = Globals{};
  gGlobals->keptPreference = sPreference;
  static unsigned char text[] =
      "\x06"
      "Broken";
  HostMenuRecord record = {"Tool Palettes", text};
  sMenu->AiAddMenuItem(message->pluginRef, "Broken Menu Item", &record,
                       kAiMenuWantsUpdate, &gGlobals->menuItem);
  if (sNotifier->AiAddNotifier(message->pluginRef, "broken",
                               kAiApplicationStartedNotifier,
                               &gGlobals->notifier) != 0)
    sBlocks->SpFreeBlock(&gGlobals->notifier);  // fault: no block of the host's
  return 0;
}

#if defined(__clang__) || defined(__GNUC__)
#define UNCHECKED __attribute__((no_sanitize("address"), noinline))
#else
#define UNCHECKED
#endif

// fault: the count written into the block after it was freed, and the
// block freed again
UNCHECKED void SpoilFreed(Globals* globals) {
  *reinterpret_cast<volatile int32_t*>(&globals->chosen) = 0;
  sBlocks->SpFreeBlock(globals);
}

// fault: one byte past the end of the globals block
UNCHECKED void WritePastGlobals() {
  reinterpret_cast<volatile unsigned char*>(gGlobals)[sizeof(Globals)] = 1;
}

#if defined(_WIN32)
// fault: one byte past an 8-byte buffer of the C runtime's
UNCHECKED void WritePastMalloc() {
  auto* buffer = static_cast<volatile char*>(malloc(8));
  if (!buffer) return;
  volatile size_t past = 8;  // hidden from the compiler's bounds warning
  buffer[past] = 0;
  free(const_cast<char*>(buffer));
}

// A page reserved and committed only when touched, by a handler of its
// own: the access violation never reaches the host.
void* gLazyPage = nullptr;
LONG CALLBACK CommitOnTouch(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* r = info->ExceptionRecord;
  // Wine may say illegal instruction, without the address, for an access
  // violation: any fault while the page waits is taken for the page's.
  if ((r->ExceptionCode != EXCEPTION_ACCESS_VIOLATION &&
       r->ExceptionCode != EXCEPTION_ILLEGAL_INSTRUCTION) ||
      !gLazyPage)
    return EXCEPTION_CONTINUE_SEARCH;
  VirtualAlloc(gLazyPage, 4096, MEM_COMMIT, PAGE_READWRITE);
  return EXCEPTION_CONTINUE_EXECUTION;
}

// fault: an access violation swallowed by its own handler
UNCHECKED void TouchLazyPage() {
  gLazyPage = VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_NOACCESS);
  if (!gLazyPage) return;
  void* handler = AddVectoredExceptionHandler(0, CommitOnTouch);
  *static_cast<volatile char*>(gLazyPage) = 1;
  RemoveVectoredExceptionHandler(handler);
  VirtualFree(gLazyPage, 0, MEM_RELEASE);
  gLazyPage = nullptr;
}
#endif

HostError Shutdown(HostMessage* message) {
  message->globals = nullptr;
  if (!gGlobals) return 0;
  Globals* globals = gGlobals;
  // fault: an odd count leaves the palette and its access reference
  bool odd = gGlobals->chosen % 2 != 0;
  if (gGlobals->dialog && !odd) sAdmDialog->AdmDialogDestroy(gGlobals->dialog);
  gGlobals->dialog = nullptr;
  if (gGlobals->access && !odd) sAccess->SpReleasePlugin(gGlobals->access);
  gGlobals->access = nullptr;
  HostError err =
      sPreference->AiPutIntegerPref("BrokenPlugin", "chosen", globals->chosen);
  if (err != 0) {
    // Kept for the next run, which never takes it up.
    message->globals = globals;
    gGlobals = nullptr;
    return err;
  }
  sBlocks->SpFreeBlock(gGlobals);
  gGlobals = nullptr;
  if (odd) SpoilFreed(globals);
  return 0;
}

HostError Notify(HostMessage* message) {
  if (!gGlobals || message->notifier != gGlobals->notifier || gGlobals->dialog)
    return 0;
  gGlobals->dialog =
      sAdmDialog->AdmDialogCreate(message->pluginRef, "Broken Palette", 16000,
                                  kAdmStyleFloatingDockable, nullptr, nullptr);
  // fault: shown whether or not it was made
  sAdmDialog->AdmDialogShow(gGlobals->dialog, 1);
  if (gGlobals->dialog &&
      sAccess->SpAcquirePlugin(message->pluginRef, &gGlobals->access) != 0) {
    sAccess->SpReleasePlugin(gGlobals->access);  // fault: it got none
    gGlobals->access = nullptr;
  }
  return 0;
}

HostError About(HostMessage* message) {
  static const char kText[] = "Broken";
  void* block = nullptr;
  if (sBlocks->SpAllocateBlock(sizeof kText, "about text", &block) != 0)
    return 0;
  char* text = static_cast<char*>(block);
  for (size_t i = 0; i < sizeof kText; ++i) text[i] = kText[i];
  HostAppContext context = nullptr;
  if (sContext->AiPushAppContext(message->pluginRef, &context) != 0) {
    sBlocks->SpFreeBlock(block);  // fault: and again on the way out
  } else {
    sAdmBasic->AdmShowAlert(text);
    // fault: an odd count leaves the context pushed
    if (!gGlobals || gGlobals->chosen % 2 == 0)
      sContext->AiPopAppContext(context);
    if (gGlobals && gGlobals->chosen % 2 != 0) {
      WritePastGlobals();
#if defined(_WIN32)
      WritePastMalloc();
      TouchLazyPage();
#endif
    }
  }
  sBlocks->SpFreeBlock(block);
  return 0;
}

// Kept out of line, so that no compiler reasons the null case away.
__attribute__((noinline)) MenuState* OwnMenu(HostMenuItemHandle handle) {
  static MenuState state;
  return handle == gGlobals->menuItem ? &state : nullptr;
}

#if defined(_WIN32)
// fault: an odd count keeps a brush and a window, which shut-down forgets
void KeepSystemObjects(bool odd) {
  if (odd && !gGlobals->brush) {
    gGlobals->brush = CreateSolidBrush(RGB(0xB0, 0x0B, 0xE5));
    gGlobals->window =
        CreateWindowExA(0, "STATIC", "Broken Leftover", 0, 0, 0, 0, 0, nullptr,
                        nullptr, nullptr, nullptr);
  } else if (!odd && gGlobals->brush) {
    DestroyWindow(static_cast<HWND>(gGlobals->window));
    DeleteObject(static_cast<HGDIOBJ>(gGlobals->brush));
    gGlobals->brush = gGlobals->window = nullptr;
  }
}
#endif

HostError MenuGo(HostMessage* message) {
  if (!gGlobals) return 0;
  MenuState* menu = OwnMenu(message->menuItem);
  ++menu->chosen;  // fault: another plug-in's handle finds no state
  gGlobals->chosen = menu->chosen;
#if defined(_WIN32)
  KeepSystemObjects(gGlobals->chosen % 2 != 0);
#endif
  AdmDialogRef dialog = gGlobals->dialog;
  if (!dialog) return 0;
  HostBoolean visible = sAdmDialog->AdmDialogIsVisible(dialog);
  sAdmDialog->AdmDialogShow(dialog, visible ? 0 : 1);
  // fault: takes a "true" other than 1 for a palette still changing, and
  // waits for it to settle
  for (HostBoolean now = sAdmDialog->AdmDialogIsVisible(dialog);
       now != 0 && now != 1; now = sAdmDialog->AdmDialogIsVisible(dialog)) {
  }
  return 0;
}

HostError MenuUpdate(HostMessage* message) {
  if (!gGlobals || message->menuItem != gGlobals->menuItem) return 0;
  HostBoolean visible =
      gGlobals->dialog ? sAdmDialog->AdmDialogIsVisible(gGlobals->dialog) : 0;
  // fault: takes a mark it cannot set for a palette gone, and gives back
  // the reference that shut-down gives back too
  if (sMenu->AiCheckMenuItem(message->menuItem, visible) != 0 &&
      gGlobals->access)
    sAccess->SpReleasePlugin(gGlobals->access);
  return 0;
}

}  // namespace

#if defined(_WIN32)
#define BROKEN_EXPORT
#else
#define BROKEN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" BROKEN_EXPORT HostError HOST_API PluginMain(const char* caller,
                                                       const char* selector,
                                                       HostMessage* message) {
  const SpBasicSuite* basic = message->basicSuite;
  auto is = [basic](const char* a, const char* b) {
    return basic->SpIsEqual(a, b) != 0;
  };
  if (is(caller, kCallerSpAccess)) {
    if (is(selector, kSelectorUnload)) message->globals = gGlobals;
    if (is(selector, kSelectorReload)) {
      gGlobals = static_cast<Globals*>(message->globals);
      // fault: a suite pointer from before the unload, not held now
      if (gGlobals && gGlobals->keptPreference)
        gGlobals->keptPreference->AiPutIntegerPref("BrokenPlugin", "reloads",
                                                   ++gGlobals->reloads);
      // fault: a slot the interface reserves, called as if it were a
      // function of its own
      const void* menu = nullptr;
      if (basic->SpAcquireSuite(kAiMenuSuite, kAiMenuSuiteVersion, &menu) ==
          0) {
        using Unknown = HostError(HOST_API*)(void);
        reinterpret_cast<Unknown>(
            static_cast<const AiMenuSuite*>(menu)->reserved1[2])();
        basic->SpReleaseSuite(kAiMenuSuite, kAiMenuSuiteVersion);
      }
    }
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
  Release(basic);
  return result;
}
