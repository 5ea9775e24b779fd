// The error reporter walking its message list to the last pair, which
// holds the code: a suite the host withholds makes every message fail.
#include <stdio.h>
#include <string.h>

#include <string>

#include "bench/baselines/baselines.h"
#include "bench/cases.h"
#include "host/names.h"

namespace {

constexpr int32_t kMessageList = 16050;
constexpr char kUnknownSelector[] = "Frobnicate";
constexpr char kWithheldCodeText[] = "fnS!";  // kHostErrSuiteNotFound

ReportWalk gWalk;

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
  f.baseline.walk = &gWalk;
  return true;
}

// Alerts and modal records pile up in the host: both sides drop them.
void Forget(Fixture& f) {
  f.host.alerts.clear();
  f.host.dialogs.modalLog.clear();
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
