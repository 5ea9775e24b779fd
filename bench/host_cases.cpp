// What the development host's trace costs: one whole run of the plug-in,
// start-up to shut-down, with the host tracing and checking every call and
// without. Loading the library is left out; it costs the same either way.
#include "bench/host_cases.h"

#include "devhost/plugin_file/session.h"
#include "host/names.h"
#include "tests/support/plugin_templates.h"

namespace {
constexpr char kMenuItemName[] = "Quaso Palette Menu Item";
constexpr int32_t kMessageList = 16050;
}  // namespace

void StandardRun(benchmark::State& state, const char* pluginPath,
                 bool tracing) {
  DevHost host;
  AddPluginTemplates(host.dialogs);
  PluginSession session(host, pluginPath);
  if (!session.Load()) {
    state.SkipWithError(session.error().c_str());
    return;
  }
  host.lists.SetEntries(kMessageList,
                        {"fnS!", "A suite the plug-in needs is missing.", "0",
                         "The plug-in met an unexpected error."});
  host.set_tracing(tracing);
  for (auto _ : state) {
    session.Startup();
    session.ApplicationStarted();
    for (int i = 0; i < 2; ++i) {
      session.OpenMenus();
      session.ChooseMenuItem(kMenuItemName);
    }
    session.About();
    session.Shutdown();
    // The alert and the Error dialog: a message that lacks a suite.
    host.WithholdSuite(kAdmIconSuite);
    session.Send(kCallerSpInterface, "Frobnicate");
    host.ClearFaults();
    host.trace().Clear();
    host.alerts.clear();
    host.dialogs.modalLog.clear();
  }
  host.set_tracing(true);
  if (!host.Unbalanced().empty() || !host.violations().empty())
    state.SkipWithError("the run left the host unbalanced");
}
