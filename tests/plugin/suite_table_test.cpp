// Taking and giving back the fifteen suites around a message.
#include "host/names.h"
#include "tests/support/plugin_test.h"

namespace {

class SuiteTableTest : public PluginTest {
 protected:
  HostError SendPlain() { return session.Send("SP Interface", "Frobnicate"); }
};

TEST_F(SuiteTableTest, AcquiresAndReleasesAllRowsInTableOrder) {
  EXPECT_EQ(SendPlain(), 0);
  EXPECT_EQ(ArgsOf("SpAcquireSuite"), SuiteRows());
  EXPECT_EQ(ArgsOf("SpReleaseSuite"), SuiteRows());  // not reversed
  EXPECT_TRUE(host.alerts.empty());
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

// A suite missing after "ADM Basic Suite" is announced and stops the walk;
// the release that follows gives back the rows acquired, by name, and no
// more. The code then goes to the Error dialog, when the dialog suite is
// there to show it.
struct MissingCase {
  const char* name;
  const char* suite;
  size_t row;
  const char* alert;
  bool errorDialog;
};

void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.name; }

const MissingCase kMissingCases[] = {
    {"icon_suite", "ADM Icon Suite", 15,
     "Error: 559115878, suite: ADM Icon Suite, version: 1!", true},
    {"dialog_suite", "ADM Dialog Suite", 12,
     "Error: 559115878, suite: ADM Dialog Suite, version: 3!", false},
};

class MissingSuite : public SuiteTableTest,
                     public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingSuite, AlertsStopsAndReleasesByName) {
  const MissingCase& c = GetParam();
  host.lists.SetEntries(16050, {"fnS!", "A suite is missing.", "0", "other"});
  host.WithholdSuite(c.suite);
  EXPECT_EQ(SendPlain(), kHostErrSuiteNotFound);
  EXPECT_EQ(host.alerts, std::vector<std::string>{c.alert});
  std::vector<std::string> shown;
  for (const TraceEntry& e : host.trace().Entries())
    if (e.operation == "AdmShowAlert" || e.operation == "AdmDialogModal")
      shown.push_back(e.operation);
  std::vector<std::string> wantShown = {"AdmShowAlert"};
  if (c.errorDialog) wantShown.push_back("AdmDialogModal");
  EXPECT_EQ(shown, wantShown) << "the alert comes first";
  if (c.errorDialog) {
    ASSERT_EQ(host.dialogs.modalLog.size(), 1u);
    EXPECT_EQ(host.dialogs.modalLog[0].texts.at(2), "A suite is missing.");
    EXPECT_EQ(host.dialogs.modalLog[0].texts.at(3), "fnS!");
  }
  EXPECT_EQ(ArgsOf("SpAcquireSuite"), FirstRows(c.row));
  // The missing row is not the plug-in's to give back: a host may take
  // another holder's hold for it.
  EXPECT_EQ(ArgsOf("SpReleaseSuite"), FirstRows(c.row - 1));
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
  EXPECT_EQ(host.violations(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rows, MissingSuite, ::testing::ValuesIn(kMissingCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// Without "ADM Basic Suite" no alert can be shown: the walk stops at the
// failing row and its code is the message's result, so no handler runs
// with a suite missing.
class MissingBeforeAlerts : public SuiteTableTest,
                            public ::testing::WithParamInterface<size_t> {};

TEST_P(MissingBeforeAlerts, StopsAtTheRowAndAnswersItsCode) {
  size_t row = GetParam();
  std::string args = SuiteRows()[row - 1];
  host.WithholdSuite(args.substr(1, args.find('"', 1) - 1));
  EXPECT_EQ(session.Startup(), kHostErrSuiteNotFound);
  EXPECT_EQ(ArgsOf("SpAcquireSuite"), FirstRows(row));
  EXPECT_EQ(ArgsOf("SpReleaseSuite"), FirstRows(row - 1));
  EXPECT_EQ(host.trace().Count("SpAllocateBlock"), 0u) << "a handler ran";
  EXPECT_TRUE(host.alerts.empty());
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
  EXPECT_EQ(host.violations(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rows, MissingBeforeAlerts,
                         ::testing::Values(1u, 5u, 10u, 11u));

// Whatever code the host answers is written in full, with its sign, and
// the alert names the row that failed.
TEST_F(SuiteTableTest, AlertWritesAnyCodeInDecimal) {
  const struct {
    HostError code;
    const char* alert;
  } kCodes[] = {
      {1, "Error: 1, suite: ADM Icon Suite, version: 1!"},
      {-1, "Error: -1, suite: ADM Icon Suite, version: 1!"},
      {1000000, "Error: 1000000, suite: ADM Icon Suite, version: 1!"},
      {2147483647, "Error: 2147483647, suite: ADM Icon Suite, version: 1!"},
      {-2147483647 - 1,
       "Error: -2147483648, suite: ADM Icon Suite, version: 1!"},
  };
  for (const auto& c : kCodes) {
    host.alerts.clear();
    host.FailCall("SpAcquireSuite", 15, c.code);
    EXPECT_EQ(SendPlain(), c.code);
    EXPECT_EQ(host.alerts, std::vector<std::string>{c.alert});
  }
}

TEST_F(SuiteTableTest, FailedReleaseStopsAndNextHoldAcquiresAllAgain) {
  host.FailCall("SpReleaseSuite", 5, kHostErrNotFound);
  EXPECT_EQ(SendPlain(), 0);  // the release's code is not the message's
  EXPECT_EQ(ArgsOf("SpReleaseSuite"), FirstRows(5));

  size_t mark = Mark();
  EXPECT_EQ(SendPlain(), 0);
  EXPECT_EQ(ArgsOf("SpAcquireSuite", mark), SuiteRows());
  EXPECT_EQ(ArgsOf("SpReleaseSuite", mark), SuiteRows());
}

}  // namespace
