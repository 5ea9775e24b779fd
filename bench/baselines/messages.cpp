// Messages while no palette exists (fifteen acquisitions and releases) and
// while one does (none).
#include "bench/baselines/baselines.h"
#include "bench/baselines/suite_holds.h"
#include "host/names.h"

namespace {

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

void MenuComparisons(const SpBasicSuite* b, const char* caller,
                     const char* selector) {
  b->SpIsEqual(caller, kCallerSpAccess);
  b->SpIsEqual(caller, kCallerSpInterface);
  b->SpIsEqual(caller, kCallerAiMenu);
  b->SpIsEqual(selector, kSelectorAiGo);
}

}  // namespace

void UnknownSelectorNoPaletteBaseline(const BaselineHost* h, const char* caller,
                                      const char* selector) {
  InterfaceMessage(h->basic, caller, selector, true);
}

void UnknownSelectorPaletteBaseline(const BaselineHost* h, const char* caller,
                                    const char* selector) {
  InterfaceMessage(h->basic, caller, selector, false);
}

void UpdateBaseline(const BaselineHost* h, const char* caller,
                    const char* selector) {
  MenuComparisons(h->basic, caller, selector);
  h->basic->SpIsEqual(selector, kSelectorAiUpdate);
  HostBoolean visible = h->admDialog->AdmDialogIsVisible(h->palette);
  h->aiMenu->AiCheckMenuItem(h->menuItem, visible);
}

void GoBaseline(const BaselineHost* h, const char* caller,
                const char* selector) {
  MenuComparisons(h->basic, caller, selector);
  HostBoolean visible = h->admDialog->AdmDialogIsVisible(h->palette);
  h->admDialog->AdmDialogShow(h->palette, visible ? 0 : 1);
}
