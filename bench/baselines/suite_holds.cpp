/*
 * Acquires the fifteen suites of kSuites by name and version, in table order, stopping at the
 * first one the host refuses, and releases the acquired ones in the same order. gHeld is shared
 * between the two functions, so each AcquireAll must be followed by its ReleaseAll before the next
 * AcquireAll.
 */
#include "bench/baselines/suite_holds.h"

#include "host/names.h"

namespace {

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
size_t gHeld = 0;  // rows acquired, the only ones given back

}  // namespace

void AcquireAll(const SpBasicSuite* basic) {
  // If row 3 is refused, gHeld ends at 3 and ReleaseAll gives back rows 0 to 2 only.
  for (gHeld = 0; gHeld < sizeof kSuites / sizeof kSuites[0]; ++gHeld)
    if (basic->SpAcquireSuite(kSuites[gHeld].name, kSuites[gHeld].version,
                              &gSlots[gHeld]) != 0)
      break;
}

void ReleaseAll(const SpBasicSuite* basic) {
  // Stops at the first release the host refuses; the rows after it are not released.
  for (size_t i = 0; i < gHeld; ++i)
    if (basic->SpReleaseSuite(kSuites[i].name, kSuites[i].version) != 0) break;
}
