/*
 * Loads the plug-in twice: once through a traced session and once as a bare library whose entry
 * point the timing loop calls. It then starts the plug-in and holds the suites the baselines call
 * until destruction. The constructor stops at the first failure and leaves the reason in error_,
 * skipping the later steps. TracedCalls and FirstDifference turn two traced runs into the first
 * call where they part.
 */
#include "bench/fixture.h"

#include <stdio.h>

#include <regex>

#include "host/names.h"
#include "tests/support/plugin_templates.h"

namespace {
constexpr char kMenuItemName[] = "Quaso Palette Menu Item";
constexpr char kPaletteName[] = "QuasoPalette";
}  // namespace

Fixture::Fixture(const char* pluginPath) : session_(host, pluginPath) {
  AddPluginTemplates(host.dialogs);
  if (!session_.Load() || !direct_.Load(pluginPath)) {
    // The session's reason is preferred; the direct load's is used only when the session gave
    // none.
    error_ = session_.error().empty() ? direct_.error() : session_.error();
    return;
  }
  entry_ = direct_.entry();
  if (HostError code = session_.Startup()) {
    error_ = "the plug-in's start-up answered " + std::to_string(code);
    return;
  }
  baseline.basic = host.basicSuite();
  baseline.plugin = host.pluginRef();
  // Only suites the host granted are recorded, so the destructor releases just those; a refused
  // suite leaves its pointer null.
  auto hold = [this](const char* name, int32_t version, auto** table) {
    const void* found = nullptr;
    if (baseline.basic->SpAcquireSuite(name, version, &found) == 0) {
      held_.push_back({name, version});
      *table = static_cast<std::remove_pointer_t<decltype(table)>>(found);
    }
  };
  hold(kAdmBasicSuite, kAdmBasicSuiteVersion, &baseline.admBasic);
  hold(kAdmDialogSuite, kAdmDialogSuiteVersion, &baseline.admDialog);
  hold(kAdmItemSuite, kAdmItemSuiteVersion, &baseline.admItem);
  hold(kAiMenuSuite, kAiMenuSuiteVersion, &baseline.aiMenu);
  hold(kAiUserSuite, kAiUserSuiteVersion, &baseline.aiUser);
  // menuItem stays null when the host has no item by that name.
  if (MenuItem* item = host.menus.FindByName(kMenuItemName))
    baseline.menuItem = item->handle();
  Address(nullptr);
}

// Tracing goes back on, since Ready leaves it off, before the releases and the shut-down.
Fixture::~Fixture() {
  host.set_tracing(true);
  host.ClearFaults();
  for (const auto& [name, version] : held_)
    baseline.basic->SpReleaseSuite(name, version);
  if (entry_) session_.Shutdown();
}

bool Fixture::CreatePalette() {
  session_.ApplicationStarted();
  ModelDialog* dialog = host.dialogs.FindByName(kPaletteName);
  // The palette is null, and false is returned, when the notification created no dialog by that
  // name.
  baseline.palette = reinterpret_cast<AdmDialogRef>(dialog);
  return dialog != nullptr;
}

void Fixture::Address(void* target) {
  message_ = HostMessage{};
  message_.checkWord = 0x51504C47;  // 'QPLG'
  message_.pluginRef = host.pluginRef();
  message_.globals = session_.globals();
  message_.basicSuite = baseline.basic;
  message_.menuItem = static_cast<HostMenuItemHandle>(target);
}

void Fixture::SetTexts(const char* caller, const char* selector) {
  // Texts longer than 31 characters are cut off; both buffers stay terminated.
  snprintf(caller_, sizeof caller_, "%s", caller);
  snprintf(selector_, sizeof selector_, "%s", selector);
}

std::vector<std::string> TracedCalls(DevHost& host, size_t from) {
  static const std::regex kAddress("0x[0-9a-fA-F]+");
  std::vector<std::string> out;
  const auto& entries = host.trace().Entries();
  for (size_t i = from; i < entries.size(); ++i)
    out.push_back(std::regex_replace(entries[i].Line(), kAddress, "@"));
  return out;
}

std::string FirstDifference(const std::vector<std::string>& plugin,
                            const std::vector<std::string>& baseline) {
  // Compares the common prefix first: a plug-in making five calls where the baseline's four all
  // match gives "the plug-in made 5 calls, the baseline 4".
  size_t n = plugin.size() < baseline.size() ? plugin.size() : baseline.size();
  for (size_t i = 0; i < n; ++i)
    if (plugin[i] != baseline[i])
      return "call " + std::to_string(i + 1) + ": the plug-in made " +
             plugin[i] + ", the baseline " + baseline[i];
  if (plugin.size() != baseline.size())
    return "the plug-in made " + std::to_string(plugin.size()) +
           " calls, the baseline " + std::to_string(baseline.size());
  return "";
}
