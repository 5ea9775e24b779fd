// The JUnit report holds any text a plug-in or a path brings as XML that a
// reader takes: markup escaped, bytes XML cannot hold replaced.
#include "devhost/validate/reports/junit_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a failed result named balance so each case below varies only the reason; a failed status
// is what makes the report write a failure element whose message attribute carries that reason.
TestResult Failed(const std::string& reason) {
  TestResult r;
  r.name = "balance";
  r.status = TestStatus::kFailed;
  r.reason = reason;
  return r;
}

TEST(JUnitReport, TextBecomesXmlAReaderTakes) {
  // The expected attributes show the rules: markup characters become entities, and newline and tab
  // become character references so the attribute keeps them. Well-formed multi-byte UTF-8 passes
  // unchanged. Each control byte, and each byte that is not part of a valid sequence, becomes one
  // replacement sequence: the overlong pair gives two, the three bytes of the surrogate give
  // three, the five-byte lead form gives four, and the three-byte sequence cut short at the end
  // gives two.
  struct Case {
    const char* reason;
    const char* attribute;  // as the message attribute must read
  } cases[] = {
      {"a<b & \"c\" > d", "a&lt;b &amp; &quot;c&quot; &gt; d"},
      {"line\nbreak\ttab", "line&#10;break&#9;tab"},
      {"control \x01\x1F byte", "control \xEF\xBF\xBD\xEF\xBF\xBD byte"},
      {"Latin-1 \xE9t\xE9", "Latin-1 \xEF\xBF\xBDt\xEF\xBF\xBD"},
      {"UTF-8 \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "UTF-8 \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"overlong \xC0\xAF cut \xE2\x82",
       "overlong \xEF\xBF\xBD\xEF\xBF\xBD cut "
       "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate \xED\xA0\x80 beyond \xF8\x90\x80\x80",
       "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD beyond "
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    std::string xml = JUnitReport(ReportHeader{}, {Failed(c.reason)});
    // The whole opening tag is matched, so an escape that let through a quote or an angle bracket
    // breaks the match instead of passing unnoticed.
    std::string want = "<failure type=\"failed\" message=\"" +
                       std::string(c.attribute) + "\">";
    // The raw reason and the whole document are printed on failure, showing which case broke and
    // how.
    EXPECT_NE(xml.find(want), std::string::npos) << c.reason << "\n" << xml;
  }
}

TEST(JUnitReport, EachStatusIsItsOwnOutcome) {
  // The six results give tests="6". Only the plain failure counts under failures; crashed, hung
  // and timed out each count as errors (3), and skipped is counted apart.
  TestResult passed, failed = Failed("broke"), crashed, hung, outOfTime,
                     skipped;
  passed.name = "load";
  passed.status = TestStatus::kPassed;
  crashed.name = "random_messages";
  crashed.status = TestStatus::kCrashed;
  crashed.reason = "ended by signal 11";
  crashed.reproduce = "quaso-devhost validate --only random_messages x.so";
  hung.name = "host_quirks";
  hung.status = TestStatus::kHung;
  hung.reason = "a call into the plug-in did not come back within 10 s";
  outOfTime.name = "fault_sweep";
  outOfTime.status = TestStatus::kTimedOut;
  outOfTime.reason = "the test's time budget of 30 s (--timeout) ran out";
  skipped.name = "life_cycle";
  skipped.status = TestStatus::kSkipped;
  skipped.reason = "the plug-in did not pass the load test";
  std::string xml =
      JUnitReport(ReportHeader{"p.so", 1, 5, 30},
                  {passed, failed, crashed, hung, outOfTime, skipped});
  EXPECT_NE(xml.find("tests=\"6\" failures=\"1\" errors=\"3\" skipped=\"1\""),
            std::string::npos)
      << xml;
  // A crashed result's body holds the reason, then a line of zero sessions, injected failures and
  // imbalances because this result sets none of them, then the rerun command, with each line ended
  // by an encoded newline.
  EXPECT_NE(xml.find("<error type=\"crashed\" message=\"ended by signal 11\">"
                     "ended by signal 11&#10;0 sessions, 0 host calls failed "
                     "on purpose, 0 imbalances&#10;rerun: quaso-devhost "
                     "validate --only random_messages x.so&#10;</error>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<error type=\"hung\" message=\"a call into the "
                     "plug-in did not come back within 10 s\">"),
            std::string::npos);
  EXPECT_NE(xml.find("<error type=\"timed out\" message=\"the test's time "
                     "budget of 30 s (--timeout) ran out\">"),
            std::string::npos);
  EXPECT_NE(xml.find("<skipped message=\"the plug-in did not pass the load "
                     "test\"/>"),
            std::string::npos);
  // The text from the load test case to its closing tag is cut out, so the two checks below look
  // only inside the passed case, which must hold neither a failure nor an error element.
  size_t load = xml.find("<testcase name=\"load\"");
  ASSERT_NE(load, std::string::npos);
  std::string loadCase = xml.substr(load, xml.find("</testcase>", load) - load);
  EXPECT_EQ(loadCase.find("<failure"), std::string::npos);
  EXPECT_EQ(loadCase.find("<error"), std::string::npos);
}

}  // namespace
