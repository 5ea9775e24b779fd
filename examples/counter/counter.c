/* Counter: a plug-in of this interface written in C. Its menu item "Count"
   adds one to a number kept in the host's preferences and shows it in a
   modal dialog built from the plug-in's own template. */
#include <host/message.h>
#include <host/names.h>
#include <host/suites.h>

#define COUNTER_DIALOG 16100 /* counter.rc */
#define COUNTER_TEXT_ITEM 2
#define COUNTER_OK_ITEM 1

static const char kPrefix[] = "Counter";
static const char kCountKey[] = "count";

/* What must outlive an unload: kept in a block the host parks in the
   message's globals field, since the library's own memory goes with it. */
typedef struct Globals {
  HostMenuItemHandle item;
} Globals;

/* The suites a message uses, held for the length of that message only. */
typedef struct Suites {
  const SpBlocksSuite* blocks;
  const AiMenuSuite* menu;
  const AiPreferenceSuite* preferences;
  const AdmDialogSuite* dialog;
  const AdmItemSuite* item;
} Suites;

/* The modal dialog's procedures run inside the message that opened it,
   while these are held. */
static Suites sSuites;

static HostError AcquireAll(const SpBasicSuite* basic, Suites* suites) {
  HostError error = basic->SpAcquireSuite(kSpBlocksSuite, kSpBlocksSuiteVersion,
                                          (const void**)&suites->blocks);
  if (!error)
    error = basic->SpAcquireSuite(kAiMenuSuite, kAiMenuSuiteVersion,
                                  (const void**)&suites->menu);
  if (!error)
    error = basic->SpAcquireSuite(kAiPreferenceSuite, kAiPreferenceSuiteVersion,
                                  (const void**)&suites->preferences);
  if (!error)
    error = basic->SpAcquireSuite(kAdmDialogSuite, kAdmDialogSuiteVersion,
                                  (const void**)&suites->dialog);
  if (!error)
    error = basic->SpAcquireSuite(kAdmItemSuite, kAdmItemSuiteVersion,
                                  (const void**)&suites->item);
  return error;
}

/* Gives back every suite AcquireAll got, even after it failed half-way. */
static void ReleaseAll(const SpBasicSuite* basic, Suites* suites) {
  if (suites->item) basic->SpReleaseSuite(kAdmItemSuite, kAdmItemSuiteVersion);
  if (suites->dialog)
    basic->SpReleaseSuite(kAdmDialogSuite, kAdmDialogSuiteVersion);
  if (suites->preferences)
    basic->SpReleaseSuite(kAiPreferenceSuite, kAiPreferenceSuiteVersion);
  if (suites->menu) basic->SpReleaseSuite(kAiMenuSuite, kAiMenuSuiteVersion);
  if (suites->blocks)
    basic->SpReleaseSuite(kSpBlocksSuite, kSpBlocksSuiteVersion);
  *suites = (Suites){0};
}

static HostError Startup(HostMessage* message) {
  /* The item text is length-prefixed: a count byte, then the characters. */
  static const unsigned char kItemText[] =
      "\x05"
      "Count";
  HostMenuRecord record = {"Tool Palettes", kItemText};
  /* A shut-down that could not free the block left it here: take it up
     rather than lose it. */
  Globals* globals = (Globals*)message->globals;
  HostError error = 0;
  if (!globals) {
    error = sSuites.blocks->SpAllocateBlock(
        (int32_t)sizeof(Globals), "Counter globals", (void**)&globals);
    if (error) return error;
  }
  globals->item = 0;
  error = sSuites.menu->AiAddMenuItem(message->pluginRef, "Counter Menu Item",
                                      &record, 0, &globals->item);
  if (error) {
    if (!sSuites.blocks->SpFreeBlock(globals)) globals = 0;
    message->globals = globals;
    return error;
  }
  message->globals = globals;
  return 0;
}

static HostError Shutdown(HostMessage* message) {
  HostError error = 0;
  if (message->globals) error = sSuites.blocks->SpFreeBlock(message->globals);
  if (!error) message->globals = 0;
  return error;
}

/* Decimal text of a count that is never negative. */
static void CountText(int32_t count, char* text) {
  static const char kLead[] = "Count: ";
  char digits[12];
  int length = 0;
  int at = 0;
  int i;
  do {
    digits[length++] = (char)('0' + count % 10);
    count /= 10;
  } while (count > 0);
  for (i = 0; kLead[i]; ++i) text[at++] = kLead[i];
  while (length > 0) text[at++] = digits[--length];
  text[at] = '\0';
}

static void HOST_API OkPressed(AdmItemRef item, AdmNotifierRef notifier) {
  sSuites.item->AdmItemDefaultNotify(item, notifier);
}

static HostError HOST_API InitDialog(AdmDialogRef dialog) {
  const char* text = (const char*)sSuites.dialog->AdmDialogGetUserData(dialog);
  AdmItemRef ok = sSuites.dialog->AdmDialogGetItem(dialog, COUNTER_OK_ITEM);
  AdmItemRef shown =
      sSuites.dialog->AdmDialogGetItem(dialog, COUNTER_TEXT_ITEM);
  if (!ok || !shown) return kHostErrBadParameter;
  sSuites.item->AdmItemSetText(shown, text);
  sSuites.item->AdmItemSetNotifyProc(ok, OkPressed);
  return 0;
}

static HostError Count(HostMessage* message) {
  char text[32];
  int32_t count = 0;
  /* Nothing stored yet reads as kHostErrNotFound: the count starts at 0. */
  HostError error =
      sSuites.preferences->AiGetIntegerPref(kPrefix, kCountKey, &count);
  if (error == kHostErrNotFound || count < 0 || count == INT32_MAX)
    count = 0;
  else if (error)
    return error;
  ++count;
  error = sSuites.preferences->AiPutIntegerPref(kPrefix, kCountKey, count);
  if (error) return error;
  CountText(count, text);
  sSuites.dialog->AdmDialogModal(message->pluginRef, "Counter Dialog",
                                 COUNTER_DIALOG, kAdmStyleModal, InitDialog,
                                 text);
  return 0;
}

static HostError Dispatch(const char* caller, const char* selector,
                          HostMessage* message) {
  const SpBasicSuite* basic = message->basicSuite;
  if (basic->SpIsEqual(caller, kCallerSpInterface)) {
    if (basic->SpIsEqual(selector, kSelectorStartup)) return Startup(message);
    if (basic->SpIsEqual(selector, kSelectorShutdown)) return Shutdown(message);
  } else if (basic->SpIsEqual(caller, kCallerAiMenu)) {
    const Globals* globals = (const Globals*)message->globals;
    if (basic->SpIsEqual(selector, kSelectorAiGo) && globals &&
        message->menuItem == globals->item)
      return Count(message);
  }
  /* About, and whatever a newer host sends that this plug-in does not
     know: nothing to do, and nothing went wrong. */
  return 0;
}

HOST_EXPORT HostError HOST_API CounterMain(const char* caller,
                                           const char* selector,
                                           HostMessage* message) {
  HostError error;
  if (!caller || !selector || !message || !message->basicSuite)
    return kHostErrBadParameter;
  /* Unload and Reload need no suite: the globals block simply stays in the
     host's globals field while the library is gone. */
  if (message->basicSuite->SpIsEqual(caller, kCallerSpAccess)) return 0;
  error = AcquireAll(message->basicSuite, &sSuites);
  if (!error) error = Dispatch(caller, selector, message);
  ReleaseAll(message->basicSuite, &sSuites);
  return error;
}
