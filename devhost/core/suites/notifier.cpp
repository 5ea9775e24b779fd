// "AI Notifier Suite": registrations for the host's notifications.
#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

HostError HOST_API AiAddNotifier(HostPluginRef plugin, const char* name,
                                 const char* type,
                                 HostNotifierHandle* notifier) {
  return GateError(
      kAiNotifierSuite, "AiAddNotifier", RenderArgs(plugin, name, type),
      [&] {
        DevHost& host = DevHost::Current();
        // Only the plug-in being served may register; others are refused before the registry is
        // touched.
        if (plugin != host.pluginRef()) return kHostErrBadParameter;
        return host.notifiers.Add(plugin, name, type, notifier);
      },
      notifier);
}

}  // namespace

// A single-slot table holding only AiAddNotifier.
const AiNotifierSuite kDevHostNotifierSuite = {AiAddNotifier};
