// Texts and numbers the host and its plug-ins agree on.
#pragma once

#include "host/types.h"

// Callers.
HOST_TEXT(kCallerSpAccess, "SP Access");
HOST_TEXT(kCallerSpInterface, "SP Interface");
HOST_TEXT(kCallerAiMenu, "AI Menu");
HOST_TEXT(kCallerAiNotifier, "AI Notifier");

// Selectors.
HOST_TEXT(kSelectorUnload, "Unload");
HOST_TEXT(kSelectorReload, "Reload");
HOST_TEXT(kSelectorStartup, "Startup");
HOST_TEXT(kSelectorAbout, "About");
HOST_TEXT(kSelectorShutdown, "Shutdown");
HOST_TEXT(kSelectorAiGo, "AI Go");
HOST_TEXT(kSelectorAiUpdate, "AI Update");
HOST_TEXT(kSelectorAiNotify, "AI Notify");

// Suites, each with the one version of it that this interface describes.
HOST_TEXT(kSpBlocksSuite, "SP Blocks Suite");
HOST_NUMBER(int32_t, kSpBlocksSuiteVersion, 2);
HOST_TEXT(kAiMdMemorySuite, "AI MdMemory Suite");
HOST_NUMBER(int32_t, kAiMdMemorySuiteVersion, 1);
HOST_TEXT(kSpAccessSuite, "SP Access Suite");
HOST_NUMBER(int32_t, kSpAccessSuiteVersion, 3);
HOST_TEXT(kAiPreferenceSuite, "AI Preference Suite");
HOST_NUMBER(int32_t, kAiPreferenceSuiteVersion, 2);
HOST_TEXT(kAiContextSuite, "AI Context Suite");
HOST_NUMBER(int32_t, kAiContextSuiteVersion, 3);
HOST_TEXT(kAsLibSuite, "AS Lib Suite");
HOST_NUMBER(int32_t, kAsLibSuiteVersion, 1);
HOST_TEXT(kAiRuntimeSuite, "AI Runtime Suite");
HOST_NUMBER(int32_t, kAiRuntimeSuiteVersion, 7);
HOST_TEXT(kAiUserSuite, "AI User Suite");
HOST_NUMBER(int32_t, kAiUserSuiteVersion, 5);
HOST_TEXT(kAiMenuSuite, "AI Menu Suite");
HOST_NUMBER(int32_t, kAiMenuSuiteVersion, 7);
HOST_TEXT(kAiNotifierSuite, "AI Notifier Suite");
HOST_NUMBER(int32_t, kAiNotifierSuiteVersion, 2);
HOST_TEXT(kAdmBasicSuite, "ADM Basic Suite");
HOST_NUMBER(int32_t, kAdmBasicSuiteVersion, 2);
HOST_TEXT(kAdmDialogSuite, "ADM Dialog Suite");
HOST_NUMBER(int32_t, kAdmDialogSuiteVersion, 3);
HOST_TEXT(kAdmDialogGroupSuite, "ADM Dialog Group Suite");
HOST_NUMBER(int32_t, kAdmDialogGroupSuiteVersion, 1);
HOST_TEXT(kAdmItemSuite, "ADM Item Suite");
HOST_NUMBER(int32_t, kAdmItemSuiteVersion, 4);
HOST_TEXT(kAdmIconSuite, "ADM Icon Suite");
HOST_NUMBER(int32_t, kAdmIconSuiteVersion, 1);

// Notification types.
HOST_TEXT(kAiApplicationStartedNotifier, "AI Application Started Notifier");

// Error codes. 0 is success; four-character codes put the first character
// in the most significant byte.
// A plug-in's code the host receives but never shows the user.
HOST_NUMBER(HostError, kErrorAlreadyReported, 0x53214664);  // 'S!Fd'
// A plug-in's code that stops an operation without reporting it.
HOST_NUMBER(HostError, kErrorStop, 0x53544F50);  // 'STOP'
// The host: SpAcquireSuite of a suite or version it does not offer.
HOST_NUMBER(HostError, kHostErrSuiteNotFound, 0x21536E66);  // '!Snf'
// The host: a null or malformed argument, or a call out of order.
HOST_NUMBER(HostError, kHostErrBadParameter, 0x5061723F);  // 'Par?'
// The host: nothing by that name or handle (a preference never stored, an
// item or context that is not there); the caller's value is left as it was.
HOST_NUMBER(HostError, kHostErrNotFound, 0x214E6F46);  // '!NoF'
// The host, or a plug-in: memory is short; the ordinary error of this
// interface.
HOST_NUMBER(HostError, kHostErrOutOfMemory, -108);
// The host: a reserved slot of a suite was called; the host describes no
// function there and did nothing.
HOST_NUMBER(HostError, kHostErrNotImplemented, 0x21496D70);  // '!Imp'

// Dialog styles.
HOST_NUMBER(int32_t, kAdmStyleModal, 0);
HOST_NUMBER(int32_t, kAdmStyleFloatingDockable, 3);

// Menu item options.
HOST_NUMBER(int32_t, kAiMenuWantsUpdate, 1);
