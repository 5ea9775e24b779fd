// The error reporter walking its message list to the last pair, which
// holds the code: a suite the host withholds makes every message fail.
#include <stdio.h>
#include <string.h>

#include <string>

#include "bench/cases.h"
#include "host/names.h"

namespace {

constexpr int32_t kMessageList = 16050;
constexpr int32_t kErrorTemplate = 16051;
constexpr char kUnknownSelector[] = "Frobnicate";
constexpr char kWithheldCodeText[] = "fnS!";  // kHostErrSuiteNotFound

// What the baseline hands the host; prepared once per case.
struct Walk {
  int32_t pairs = 0;
  std::string alert;
  // The length-prefixed text of each decimal code entry, by entry number.
  std::vector<std::string> decimals;
  struct {
    char message[256];
    char code[16];
  } record;
};
Walk gWalk;

// Code entries alternate between decimal numbers and four-character codes,
// none of them the withheld suite's code until the last.
std::vector<std::string> MessageList(int32_t pairs) {
  std::vector<std::string> entries;
  for (int32_t pair = 1; pair < pairs; ++pair) {
    char code[16];
    snprintf(code, sizeof code, pair % 2 ? "%d" : "c%03d", pair % 1000);
    entries.push_back(code);
    entries.push_back("Message " + std::to_string(pair));
  }
  entries.push_back(kWithheldCodeText);
  entries.push_back("A suite the plug-in needs is missing from the host.");
  return entries;
}

bool Prepare(Fixture& f, int32_t pairs) {
  std::vector<std::string> entries = MessageList(pairs);
  gWalk.pairs = pairs;
  gWalk.decimals.assign(entries.size() + 1, "");
  for (size_t i = 0; i < entries.size(); i += 2) {
    const std::string& code = entries[i];
    if (code[0] == '-' || (code[0] >= '0' && code[0] <= '9'))
      gWalk.decimals[i + 1] = static_cast<char>(code.size()) + code;
  }
  char alert[256];
  snprintf(alert, sizeof alert, "Error: %d, suite: %s, version: %d!",
           static_cast<int>(kHostErrSuiteNotFound), kAdmIconSuite,
           static_cast<int>(kAdmIconSuiteVersion));
  gWalk.alert = alert;
  snprintf(gWalk.record.message, sizeof gWalk.record.message, "%s",
           entries.back().c_str());
  snprintf(gWalk.record.code, sizeof gWalk.record.code, "%s",
           kWithheldCodeText);
  f.host.lists.SetEntries(kMessageList, std::move(entries));
  f.host.WithholdSuite(kAdmIconSuite);
  return true;
}

// Alerts and modal records pile up in the host: both sides drop them.
void Forget(Fixture& f) {
  f.host.alerts.clear();
  f.host.dialogs.modalLog.clear();
}

Fixture* gFixture = nullptr;

void HOST_API OkNotify(AdmItemRef item, AdmNotifierRef notifier) {
  gFixture->admItem->AdmItemDefaultNotify(item, notifier);
}

HostError HOST_API ErrorDialogInit(AdmDialogRef dialog) {
  const AdmDialogSuite* d = gFixture->admDialog;
  const AdmItemSuite* items = gFixture->admItem;
  items->AdmItemSetNotifyProc(d->AdmDialogGetItem(dialog, 1), OkNotify);
  auto* record =
      static_cast<decltype(gWalk.record)*>(d->AdmDialogGetUserData(dialog));
  items->AdmItemSetText(d->AdmDialogGetItem(dialog, 2), record->message);
  items->AdmItemSetText(d->AdmDialogGetItem(dialog, 3), record->code);
  return 0;
}

void ReportBaseline(Fixture& f, const char* caller, const char*) {
  gFixture = &f;
  const SpBasicSuite* b = f.basic;
  HostPluginRef plugin = f.host.pluginRef();
  b->SpIsEqual(caller, kCallerSpAccess);
  AcquireAll(b);
  f.admBasic->AdmShowAlert(gWalk.alert.c_str());
  char buffer[256];
  for (int32_t entry = 1; entry < 2 * gWalk.pairs; entry += 2) {
    f.admBasic->AdmGetListString(plugin, kMessageList,
                                 static_cast<int16_t>(entry), buffer, 255);
    const std::string& decimal = gWalk.decimals[entry];
    if (!decimal.empty()) {
      float real = 0;
      f.aiUser->AiTextToReal(
          reinterpret_cast<const unsigned char*>(decimal.data()), &real);
    }
  }
  char message[256];
  f.admBasic->AdmGetListString(plugin, kMessageList,
                               static_cast<int16_t>(2 * gWalk.pairs), message,
                               256);
  f.admDialog->AdmDialogModal(plugin, "Error Dialog", kErrorTemplate, 0,
                              ErrorDialogInit, &gWalk.record);
  ReleaseAll(b);
}

}  // namespace

std::vector<Case> ReporterCases() {
  std::vector<Case> cases;
  static const char* const kIds[] = {"report_10", "report_100", "report_1000"};
  static const char* const kTitles[] = {"error report, 10 pairs",
                                        "error report, 100 pairs",
                                        "error report, 1,000 pairs"};
  const int32_t kPairs[] = {10, 100, 1000};
  for (int i = 0; i < 3; ++i)
    cases.push_back({kIds[i], kTitles[i], false, kPairs[i], Prepare,
                     kCallerSpInterface, kUnknownSelector, 1, ReportBaseline,
                     Forget});
  return cases;
}
