// Messages while no palette exists (fifteen acquisitions and releases) and
// while one does (none), with their baselines.
#include "bench/cases.h"
#include "host/names.h"

namespace {

constexpr char kUnknownSelector[] = "Frobnicate";

struct Row {
  const char* name;
  int32_t version;
};
constexpr Row kSuites[] = {
    {kSpBlocksSuite, kSpBlocksSuiteVersion},
    {kAiMdMemorySuite, kAiMdMemorySuiteVersion},
    {kSpAccessSuite, kSpAccessSuiteVersion},
    {kAiPreferenceSuite, kAiPreferenceSuiteVersion},
    {kAiContextSuite, kAiContextSuiteVersion},
    {kAsLibSuite, kAsLibSuiteVersion},
    {kAiRuntimeSuite, kAiRuntimeSuiteVersion},
    {kAiUserSuite, kAiUserSuiteVersion},
    {kAiMenuSuite, kAiMenuSuiteVersion},
    {kAiNotifierSuite, kAiNotifierSuiteVersion},
    {kAdmBasicSuite, kAdmBasicSuiteVersion},
    {kAdmDialogSuite, kAdmDialogSuiteVersion},
    {kAdmDialogGroupSuite, kAdmDialogGroupSuiteVersion},
    {kAdmItemSuite, kAdmItemSuiteVersion},
    {kAdmIconSuite, kAdmIconSuiteVersion},
};
const void* gSlots[sizeof kSuites / sizeof kSuites[0]];

bool NoPalette(Fixture&, int32_t) { return true; }
bool WithPalette(Fixture& f, int32_t) { return f.CreatePalette(); }
bool MenuWithPalette(Fixture& f, int32_t) {
  if (!f.CreatePalette() || !f.menuItem) return false;
  f.Address(f.menuItem);
  return true;
}

// "SP Access" is ruled out before the suites are acquired; with a palette
// its hold keeps them and nothing is acquired.
void InterfaceMessage(const SpBasicSuite* b, const char* caller,
                      const char* selector, bool acquire) {
  b->SpIsEqual(caller, kCallerSpAccess);
  if (acquire) AcquireAll(b);
  b->SpIsEqual(caller, kCallerSpInterface);
  b->SpIsEqual(selector, kSelectorStartup);
  b->SpIsEqual(selector, kSelectorAbout);
  b->SpIsEqual(selector, kSelectorShutdown);
  if (acquire) ReleaseAll(b);
}

void UnknownSelectorNoPaletteBaseline(Fixture& f, const char* caller,
                                      const char* selector) {
  InterfaceMessage(f.basic, caller, selector, true);
}
void UnknownSelectorPaletteBaseline(Fixture& f, const char* caller,
                                    const char* selector) {
  InterfaceMessage(f.basic, caller, selector, false);
}

void MenuComparisons(const SpBasicSuite* b, const char* caller,
                     const char* selector) {
  b->SpIsEqual(caller, kCallerSpAccess);
  b->SpIsEqual(caller, kCallerSpInterface);
  b->SpIsEqual(caller, kCallerAiMenu);
  b->SpIsEqual(selector, kSelectorAiGo);
}

void UpdateBaseline(Fixture& f, const char* caller, const char* selector) {
  MenuComparisons(f.basic, caller, selector);
  f.basic->SpIsEqual(selector, kSelectorAiUpdate);
  HostBoolean visible = f.admDialog->AdmDialogIsVisible(f.palette);
  f.aiMenu->AiCheckMenuItem(f.menuItem, visible);
}

void GoBaseline(Fixture& f, const char* caller, const char* selector) {
  MenuComparisons(f.basic, caller, selector);
  HostBoolean visible = f.admDialog->AdmDialogIsVisible(f.palette);
  f.admDialog->AdmDialogShow(f.palette, visible ? 0 : 1);
}

}  // namespace

void AcquireAll(const SpBasicSuite* basic) {
  size_t i = 0;
  for (const Row& row : kSuites)
    if (basic->SpAcquireSuite(row.name, row.version, &gSlots[i++]) != 0) break;
}

void ReleaseAll(const SpBasicSuite* basic) {
  for (const Row& row : kSuites)
    if (basic->SpReleaseSuite(row.name, row.version) != 0) break;
}

std::vector<Case> MessageCases() {
  // "AI Go" is sent twice an iteration: shown, then hidden again, so every
  // iteration starts alike.
  return {
      {"unknown_selector_no_palette", "unknown selector, no palette", true, 0,
       NoPalette, kCallerSpInterface, kUnknownSelector, 1,
       UnknownSelectorNoPaletteBaseline, nullptr},
      {"unknown_selector_palette", "unknown selector, palette", true, 0,
       WithPalette, kCallerSpInterface, kUnknownSelector, 1,
       UnknownSelectorPaletteBaseline, nullptr},
      {"ai_update", "\"AI Update\", palette", true, 0, MenuWithPalette,
       kCallerAiMenu, kSelectorAiUpdate, 1, UpdateBaseline, nullptr},
      {"ai_go_twice", "\"AI Go\" twice: hide, show", true, 0, MenuWithPalette,
       kCallerAiMenu, kSelectorAiGo, 2, GoBaseline, nullptr},
  };
}
