// The JSON report: any text a plug-in or a path brings comes back intact
// when the file is read, and the totals add up.
#include "devhost/validate/reports/report.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

TEST(JsonReport, ReadsBackWhatWasWritten) {
  std::string file = testing::TempDir() + "quaso-report-test.json";
  // The plug-in path holds backslashes and quotes, which the writer must escape and the parser
  // must give back unchanged; 7 is the seed read back below.
  ReportHeader header{"C:\\plug-ins\\\"odd\".aip", 7, 5, 30};
  TestResult passed;
  passed.name = "load";
  passed.status = TestStatus::kPassed;
  passed.sessions = 2;
  TestResult failed;
  failed.name = "balance";
  failed.status = TestStatus::kFailed;
  failed.seconds = 1.25;
  // The reason mixes a tab, a newline, a control byte and a quote; each must be escaped for the
  // parse to return the reason byte for byte.
  failed.reason = "tab\there, newline\nthere, \x01 and a quote \"";
  // The findings are written under the key breaches, as the check below shows.
  failed.findings = {{"kept suite"}, {"line\r\nbreak"}};
  failed.sessions = 3;
  failed.injected = 4;
  failed.imbalances = 1;
  std::string error;
  ASSERT_TRUE(WriteJsonReport(file, header, {passed, failed}, &error)) << error;
  std::ifstream in(file);
  nlohmann::json report = nlohmann::json::parse(in);
  EXPECT_EQ(report["plugin"], header.plugin);
  EXPECT_EQ(report["seed"], 7);
  ASSERT_EQ(report["tests"].size(), 2u);
  const nlohmann::json& t = report["tests"][1];
  EXPECT_EQ(t["name"], "balance");
  EXPECT_EQ(t["reason"], failed.reason);
  EXPECT_EQ(t["breaches"],
            nlohmann::json::array({"kept suite", "line\r\nbreak"}));
  EXPECT_EQ(t["seconds"], 1.25);
  EXPECT_EQ(report["summary"]["passed"], 1);
  EXPECT_EQ(report["summary"]["failed"], 1);
  // The summary's sessions value is the sum over the tests, 2 + 3 = 5; the injected failures come
  // only from the failed result's 4.
  EXPECT_EQ(report["summary"]["sessions"], 5);
  EXPECT_EQ(report["summary"]["injected_failures"], 4);
  remove(file.c_str());
}

TEST(JsonReport, BytesThatAreNotUtf8StillMakeAReport) {
  std::string file = testing::TempDir() + "quaso-report-bytes.json";
  TestResult r;
  r.name = "random_messages";
  r.status = TestStatus::kFailed;
  // \xE9 and \xFF are not valid UTF-8 here, and nlohmann's parser rejects invalid UTF-8. The
  // writer therefore replaces each such byte with one replacement sequence, three in all, so the
  // file still parses.
  r.reason = "item \"\xE9t\xE9\xFF\"";
  std::string error;
  ASSERT_TRUE(WriteJsonReport(file, ReportHeader{}, {r}, &error)) << error;
  std::ifstream in(file);
  nlohmann::json report = nlohmann::json::parse(in);
  EXPECT_EQ(report["tests"][0]["reason"],
            "item \"\xEF\xBF\xBDt\xEF\xBF\xBD\xEF\xBF\xBD\"");
  remove(file.c_str());
}

TEST(JsonReport, AFolderThatIsMissingIsNamed) {
  std::string error;
  // Writing into a folder that does not exist fails, and the error quotes the path it was given.
  EXPECT_FALSE(
      WriteJsonReport("/no/such/folder/r.json", ReportHeader{}, {}, &error));
  EXPECT_NE(error.find("\"/no/such/folder/r.json\""), std::string::npos);
}

}  // namespace
