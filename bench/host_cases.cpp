// Loading the library is left out; it costs the same either way.
#include "bench/host_cases.h"

#include "host/names.h"
#include "tests/support/plugin_templates.h"

namespace {
constexpr char kMenuItemName[] = "Quaso Palette Menu Item";
constexpr int32_t kMessageList = 16050;
}  // namespace

StandardRuns::StandardRuns(const char* pluginPath)
    : session_(host_, pluginPath) {
  AddPluginTemplates(host_.dialogs);
  if (!session_.Load()) {
    error_ = session_.error();
    return;
  }
  // Two pairs, so the failing message below has a message list to walk.
  host_.lists.SetEntries(kMessageList,
                         {"fnS!", "A suite the plug-in needs is missing.", "0",
                          "The plug-in met an unexpected error."});
}

void StandardRuns::Run(int64_t iterations, bool tracing) {
  host_.set_tracing(tracing);
  for (int64_t i = 0; i < iterations; ++i) {
    // Each iteration is a whole life of the plug-in, with the menu item opened and chosen twice.
    session_.Startup();
    session_.ApplicationStarted();
    for (int n = 0; n < 2; ++n) {
      session_.OpenMenus();
      session_.ChooseMenuItem(kMenuItemName);
    }
    session_.About();
    session_.Shutdown();
    // The alert and the Error dialog: a message that lacks a suite.
    host_.WithholdSuite(kAdmIconSuite);
    session_.Send(kCallerSpInterface, "Frobnicate");
    // Faults, trace, alerts and the modal log are cleared every iteration, so nothing accumulates
    // across runs and the traced side does not grow.
    host_.ClearFaults();
    host_.trace().Clear();
    host_.alerts.clear();
    host_.dialogs.modalLog.clear();
  }
  // Tracing is left on afterwards, whichever setting this run used.
  host_.set_tracing(true);
}

std::string StandardRuns::Leftovers() {
  std::string out;
  // Each unbalanced line, then each violation, each followed by "; ".
  for (const std::string& line : host_.Unbalanced()) out += line + "; ";
  for (const std::string& line : host_.violations()) out += line + "; ";
  return out;
}
