#include "devhost/core/suites/registry.h"

#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

const SuiteOffer kOffers[] = {
    {kSpBlocksSuite, kSpBlocksSuiteVersion, &kDevHostBlocksSuite},
    {kAiMdMemorySuite, kAiMdMemorySuiteVersion, &kDevHostMdMemorySuite},
    {kSpAccessSuite, kSpAccessSuiteVersion, &kDevHostAccessSuite},
    {kAiPreferenceSuite, kAiPreferenceSuiteVersion, &kDevHostPreferenceSuite},
    {kAiContextSuite, kAiContextSuiteVersion, &kDevHostContextSuite},
    {kAsLibSuite, kAsLibSuiteVersion, &kDevHostLibSuite},
    {kAiRuntimeSuite, kAiRuntimeSuiteVersion, &kDevHostRuntimeSuite},
    {kAiUserSuite, kAiUserSuiteVersion, &kDevHostUserSuite},
    {kAiMenuSuite, kAiMenuSuiteVersion, &kDevHostMenuSuite},
    {kAiNotifierSuite, kAiNotifierSuiteVersion, &kDevHostNotifierSuite},
    {kAdmBasicSuite, kAdmBasicSuiteVersion, &kDevHostAdmBasicSuite},
    {kAdmDialogSuite, kAdmDialogSuiteVersion, &kDevHostAdmDialogSuite},
    {kAdmDialogGroupSuite, kAdmDialogGroupSuiteVersion,
     &kDevHostAdmDialogGroupSuite},
    {kAdmItemSuite, kAdmItemSuiteVersion, &kDevHostAdmItemSuite},
    {kAdmIconSuite, kAdmIconSuiteVersion, &kDevHostAdmIconSuite},
};

}  // namespace

const SuiteOffer* StandardSuites(size_t* count) {
  *count = sizeof kOffers / sizeof kOffers[0];
  return kOffers;
}
