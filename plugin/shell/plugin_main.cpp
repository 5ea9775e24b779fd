#include "plugin/shell/plugin_main.h"

#include "host/names.h"
#include "host/suites.h"
#include "plugin/dialogs/error_reporter.h"
#include "plugin/palette/menu.h"
#include "plugin/palette/palette.h"
#include "plugin/shell/compiler.h"
#include "plugin/shell/lifecycle.h"
#include "plugin/shell/suite_table.h"

namespace {

// Every comparison of a message goes through the basic suite it carries,
// read from the message once.
bool Is(const SpBasicSuite* basic, const char* hostText, const char* literal) {
  return basic->SpIsEqual(hostText, literal) != 0;
}

HostError Dispatch(const SpBasicSuite* basic, const char* caller,
                   const char* selector, HostMessage* message) {
  if (Is(basic, caller, kCallerAiMenu)) {
    if (Is(basic, selector, kSelectorAiGo)) return OnMenuGo(message);
    if (Is(basic, selector, kSelectorAiUpdate)) return OnMenuUpdate(message);
    return 0;
  }
  if (Is(basic, caller, kCallerAiNotifier) &&
      Is(basic, selector, kSelectorAiNotify))
    return OnNotify(message);
  return 0;
}

}  // namespace

extern "C" HostError HOST_API PluginMain(const char* caller,
                                         const char* selector,
                                         HostMessage* message) {
  const SpBasicSuite* basic = message->basicSuite;

  // Unload and reload come while the library may be going away: no suites.
  // They are rare, so the path of every other message falls through.
  if (PLUGIN_UNLIKELY(Is(basic, caller, kCallerSpAccess))) {
    if (Is(basic, selector, kSelectorUnload)) return OnUnload(message);
    if (Is(basic, selector, kSelectorReload)) return OnReload(message);
    return 0;
  }

  HostError result = AcquireSuiteTable(basic);
  if (result == 0) {
    if (Is(basic, caller, kCallerSpInterface)) {
      if (Is(basic, selector, kSelectorStartup))
        result = OnStartup(message);
      else if (Is(basic, selector, kSelectorAbout))
        result = OnAbout(message);
      else if (Is(basic, selector, kSelectorShutdown))
        result = OnShutdown(message);
    } else {
      result = Dispatch(basic, caller, selector, message);
    }
  }
  // Reported while the suites are still held, so the dialog manager works.
  if (PLUGIN_UNLIKELY(result != 0) && result != kErrorAlreadyReported)
    ReportError(message, result);
  ReleaseSuiteTable(basic);
  return result;
}

HostError DispatchHostMessage(const char* caller, const char* selector,
                              HostMessage* message) {
  return Dispatch(message->basicSuite, caller, selector, message);
}
