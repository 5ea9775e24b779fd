#include "plugin/shell/suite_table.h"

#include "host/names.h"
#include "plugin/shell/alert_text.h"

const SpBlocksSuite* sSpBlocks = nullptr;
const AiMdMemorySuite* sAiMdMemory = nullptr;
const SpAccessSuite* sSpAccess = nullptr;
const AiPreferenceSuite* sAiPreference = nullptr;
const AiContextSuite* sAiContext = nullptr;
const AsLibSuite* sAsLib = nullptr;
const AiRuntimeSuite* sAiRuntime = nullptr;
const AiUserSuite* sAiUser = nullptr;
const AiMenuSuite* sAiMenu = nullptr;
const AiNotifierSuite* sAiNotifier = nullptr;
const AdmBasicSuite* sAdmBasic = nullptr;
const AdmDialogSuite* sAdmDialog = nullptr;
const AdmDialogGroupSuite* sAdmDialogGroup = nullptr;
const AdmItemSuite* sAdmItem = nullptr;
const AdmIconSuite* sAdmIcon = nullptr;

uint16_t gSuiteNestingCounter = 0;

namespace {
// Rows the outermost hold acquired, from the first: a release gives back
// these and no more, since giving back a suite not held may take another
// holder's hold away.
uint8_t sRowsHeld = 0;
}  // namespace

// The casts stand in the rows themselves, not in a helper function: so the
// table is constant data the loader maps as it is. Through a call it would
// be filled by start-up code, which the Windows library does not have.
#define QUASO_SLOT(pointer) reinterpret_cast<const void**>(&pointer)

const SuiteTableEntry SuiteTable[kSuiteTableRows] = {
    {kSpBlocksSuite, kSpBlocksSuiteVersion, QUASO_SLOT(sSpBlocks)},
    {kAiMdMemorySuite, kAiMdMemorySuiteVersion, QUASO_SLOT(sAiMdMemory)},
    {kSpAccessSuite, kSpAccessSuiteVersion, QUASO_SLOT(sSpAccess)},
    {kAiPreferenceSuite, kAiPreferenceSuiteVersion, QUASO_SLOT(sAiPreference)},
    {kAiContextSuite, kAiContextSuiteVersion, QUASO_SLOT(sAiContext)},
    {kAsLibSuite, kAsLibSuiteVersion, QUASO_SLOT(sAsLib)},
    {kAiRuntimeSuite, kAiRuntimeSuiteVersion, QUASO_SLOT(sAiRuntime)},
    {kAiUserSuite, kAiUserSuiteVersion, QUASO_SLOT(sAiUser)},
    {kAiMenuSuite, kAiMenuSuiteVersion, QUASO_SLOT(sAiMenu)},
    {kAiNotifierSuite, kAiNotifierSuiteVersion, QUASO_SLOT(sAiNotifier)},
    {kAdmBasicSuite, kAdmBasicSuiteVersion, QUASO_SLOT(sAdmBasic)},
    {kAdmDialogSuite, kAdmDialogSuiteVersion, QUASO_SLOT(sAdmDialog)},
    {kAdmDialogGroupSuite, kAdmDialogGroupSuiteVersion,
     QUASO_SLOT(sAdmDialogGroup)},
    {kAdmItemSuite, kAdmItemSuiteVersion, QUASO_SLOT(sAdmItem)},
    {kAdmIconSuite, kAdmIconSuiteVersion, QUASO_SLOT(sAdmIcon)},
};

#undef QUASO_SLOT

HostError AcquireSuiteRows(const SpBasicSuite* basic) {
  HostError result = 0;
  sRowsHeld = 0;
  for (const SuiteTableEntry& row : SuiteTable) {
    if (row.destination)
      result = basic->SpAcquireSuite(row.name, row.version, row.destination);
    if (result == 0) {
      ++sRowsHeld;
      continue;
    }
    // What the host left behind after a failure is not a suite.
    *row.destination = nullptr;
    if (sAdmBasic) {
      char alert[kAlertTextSize];
      FormatSuiteAlert(alert, result, row.name, row.version);
      sAdmBasic->AdmShowAlert(alert);
    }
    // Without the alert's suite the failure can only travel in the result;
    // going on would let a later success hide it from the handlers.
    break;
  }
  ++gSuiteNestingCounter;
  return result;
}

HostError ReleaseSuiteRows(const SpBasicSuite* basic) {
  HostError result = 0;
  // By name, the rows acquired: those an interrupted acquisition never
  // reached are not the plug-in's to give back.
  for (int i = 0; i < sRowsHeld; ++i) {
    const SuiteTableEntry& row = SuiteTable[i];
    if (!row.destination) continue;
    result = basic->SpReleaseSuite(row.name, row.version);
    if (result != 0) break;
    *row.destination = nullptr;
  }
  --gSuiteNestingCounter;
  return result;
}
