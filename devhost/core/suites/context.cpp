// "AI Context Suite": application contexts, checked for nesting.
#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

HostError HOST_API AiPushAppContext(HostPluginRef plugin,
                                    HostAppContext* context) {
  return GateError(
      kAiContextSuite, "AiPushAppContext", RenderArgs(plugin),
      [&] {
        DevHost& host = DevHost::Current();
        // A push from any plug-in but the one host.pluginRef() names is refused before the context
        // stack sees it.
        if (plugin != host.pluginRef()) return kHostErrBadParameter;
        return host.contexts.Push(plugin, context);
      },
      context);
}

HostError HOST_API AiPopAppContext(HostAppContext context) {
  return GateError(kAiContextSuite, "AiPopAppContext", RenderArgs(context),
                   [&] {
                     DevHost& host = DevHost::Current();
                     std::string why;
                     // Pop fills why when it fails. A not-found code is reported as an unknown
                     // context, and any other failure as a context popped out of order. Either way
                     // the code still goes back to the plug-in.
                     HostError code = host.contexts.Pop(context, &why);
                     if (code != 0)
                       host.Complain({code == kHostErrNotFound
                                          ? FindingKind::kUnknownContext
                                          : FindingKind::kContextOutOfOrder,
                                      "AiPopAppContext", why});
                     return code;
                   });
}

}  // namespace

const AiContextSuite kDevHostContextSuite = {nullptr, AiPushAppContext,
                                             AiPopAppContext};
