/* The interface's headers as a plug-in written in C includes them: every
   header, every name, and on the 32-bit build the record's layout checks,
   compiled as C99 and as C11. Prints what a C plug-in sees. */
#include <stddef.h>
#include <stdio.h>

#include "host/message.h"
#include "host/names.h"
#include "host/suites.h"
#include "host/types.h"

static HostError HOST_API Entry(const char* caller, const char* selector,
                                HostMessage* message) {
  (void)caller;
  (void)selector;
  return message ? kHostErrNotFound : kHostErrBadParameter;
}

int main(void) {
  PluginMainProc entry = Entry;
  HostRect rect = {1, 2, 3, 4};
  const SpBasicSuite* basic = NULL;
  const AdmDialogSuite* dialogs = NULL;
  (void)basic;
  (void)dialogs;
  printf(
      "C %ld: message %u bytes, globals at %u, basic suite at %u, menu "
      "item at %u; rect %u bytes; dialog suite %u entries\n",
      (long)__STDC_VERSION__, (unsigned)sizeof(HostMessage),
      (unsigned)offsetof(HostMessage, globals),
      (unsigned)offsetof(HostMessage, basicSuite),
      (unsigned)offsetof(HostMessage, menuItem), (unsigned)sizeof rect,
      (unsigned)(sizeof(AdmDialogSuite) / sizeof(HostReservedProc)));
  printf("%s %d; '!Snf' is %d, entry answers %d\n", kSpBlocksSuite,
         (int)kSpBlocksSuiteVersion, (int)kHostErrSuiteNotFound,
         (int)entry(kCallerSpInterface, kSelectorStartup, NULL));
  return 0;
}
