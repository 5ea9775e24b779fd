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
