// Which host calls a host that keeps the interface may fail: those whose
// failure the plug-in can see, and no other.
#include "devhost/core/failures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/read_file.h"

namespace {

TEST(Failures, OnlyWhatThePluginCanSeeFailsLegally) {
  const struct {
    const char* operation;
    bool legal;
    bool oneSuffices;
  } cases[] = {
      {"SpAcquireSuite", true, false},
      {"SpAcquirePlugin", true, false},
      {"AdmGetListString", true, false},
      {"AdmDialogCreate", true, true},
      {"AdmDialogGetItem", true, true},
      {"SpIsEqual", false, false},
      {"AdmDialogIsVisible", false, false},
      {"AdmDialogSetDestroyProc", false, false},
      {"AdmDialogDestroy", false, false},
      {"AdmDialogModal", false, false},
      {"AdmDialogGetUserData", false, false},
      {"AdmItemSetText", false, false},
      {"AI Menu Suite slot 3", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LegalToFail(c.operation), c.legal) << c.operation;
    EXPECT_EQ(FailureHostility(c.operation).empty(), c.legal) << c.operation;
    EXPECT_EQ(OneFailureSuffices(c.operation), c.oneSuffices) << c.operation;
  }
}

// Every function the interface's header declares has its row, in the
// header's order, and the table names nothing else.
TEST(Failures, TheTableHasEveryOperationOfTheHeader) {
  std::string header = ReadFile(QUASO_SOURCE_DIR "/host/suites.h");
  ASSERT_FALSE(header.empty());
  std::vector<std::string> declared;
  std::regex function(R"(\(HOST_API\* (\w+)\))");
  for (auto it = std::sregex_iterator(header.begin(), header.end(), function);
       it != std::sregex_iterator(); ++it)
    declared.push_back((*it)[1]);
  std::vector<std::string> table;
  for (const OperationFailure& row : OperationFailures())
    table.push_back(row.operation);
  EXPECT_EQ(table, declared);
}

TEST(Failures, TheDocumentationShowsTheTable) {
  std::string doc = ReadFile(QUASO_SOURCE_DIR "/docs/validator.md");
  std::string block = "```text\n" + FailuresText() + "```\n";
  EXPECT_NE(doc.find(block), std::string::npos)
      << "put this in docs/validator.md:\n\n"
      << block;
}

}  // namespace
