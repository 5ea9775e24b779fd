// The host's table for each suite as written: a slot the interface reserves
// stays null here, and the registry offers a function in it that answers
// kHostErrNotImplemented and reports the call (suites/reserved.h).
#pragma once

#include <stddef.h>

#include "host/suites.h"

// The basic suite every message carries.
extern const SpBasicSuite kDevHostBasicSuite;
extern const SpBlocksSuite kDevHostBlocksSuite;
extern const AiMdMemorySuite kDevHostMdMemorySuite;
extern const SpAccessSuite kDevHostAccessSuite;
extern const AiPreferenceSuite kDevHostPreferenceSuite;
extern const AiContextSuite kDevHostContextSuite;
extern const AsLibSuite kDevHostLibSuite;
extern const AiRuntimeSuite kDevHostRuntimeSuite;
extern const AiUserSuite kDevHostUserSuite;
extern const AiMenuSuite kDevHostMenuSuite;
extern const AiNotifierSuite kDevHostNotifierSuite;
extern const AdmBasicSuite kDevHostAdmBasicSuite;
extern const AdmDialogSuite kDevHostAdmDialogSuite;
extern const AdmDialogGroupSuite kDevHostAdmDialogGroupSuite;
extern const AdmItemSuite kDevHostAdmItemSuite;
extern const AdmIconSuite kDevHostAdmIconSuite;

// What a plug-in meets in a reserved slot: a function that answers
// kHostErrNotImplemented and reports the call, never a null pointer that
// would take the host down with the plug-in (suites/reserved.cpp). There is
// one for each slot of each suite the registry offers, up to these bounds.
inline constexpr size_t kReservedSuites = 24;
inline constexpr size_t kReservedSlots = 80;
// The function for slot `slot` of the `suite`-th suite of StandardSuites.
// cdecl, taking nothing: under cdecl the caller pops what it pushed, so a
// call through any signature returns safely.
HostReservedProc ReservedSlotFunction(size_t suite, size_t slot);
