/*
 * Writes the run as JUnit XML: a testsuites element and one testsuite carrying the same counts,
 * the run's settings as properties, and a testcase for each result. Failed becomes a failure;
 * crashed, hung and timed out become errors; skipped and known become skipped; passed gets no
 * element of its own. Every testcase gets a system-out with the test's description and notes. All
 * text passes through Xml.
 */
#include "devhost/validate/reports/junit_report.h"

#include <stdio.h>

#include "devhost/validate/reports/markup.h"

namespace {

// Line breaks and tabs become character references because XML parsers turn raw ones in an
// attribute into spaces. Every other character is left to MarkupReference.
const char* XmlReference(char c) {
  switch (c) {
    case '\n':
      return "&#10;";
    case '\r':
      return "&#13;";
    case '\t':
      return "&#9;";
    default:
      return MarkupReference(c);
  }
}

// `text` escaped for an attribute or an element, line breaks and tabs kept
// as they are inside an attribute.
std::string Xml(const std::string& text) {
  return EscapeMarkup(text, XmlReference);
}

// Three decimals: 1.23456 seconds gives "1.235".
std::string Seconds(double seconds) {
  char text[32];
  snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// What a failure says beyond its one-line reason.
std::string Details(const TestResult& r) {
  // The reason comes first, then each finding's words indented two spaces, the session and
  // injection counts, and the rerun command when there is one.
  std::string out = r.reason + "\n";
  if (!r.findings.empty()) {
    out += "breaches:\n";
    for (const ReportedFinding& f : r.findings) out += "  " + f.words + "\n";
  }
  out += std::to_string(r.sessions) + " sessions, " +
         std::to_string(r.injected) + " host calls failed on purpose, " +
         std::to_string(r.imbalances) + " imbalances\n";
  if (!r.reproduce.empty()) out += "rerun: " + r.reproduce + "\n";
  return out;
}

// Each known finding with the reason the baseline gives.
std::string Known(const TestResult& r) {
  std::string out;
  for (const auto& [id, reason] : r.known) out += id + "  " + reason + "\n";
  return out;
}

}  // namespace

std::string JUnitReport(const ReportHeader& header,
                        const std::vector<TestResult>& results) {
  // Each comparison adds 0 or 1. A passed test counts only in `tests`, and a known one counts as
  // skipped.
  long failures = 0, errors = 0, skipped = 0;
  double total = 0;
  for (const TestResult& r : results) {
    failures += r.status == TestStatus::kFailed;
    errors += r.status == TestStatus::kCrashed ||
              r.status == TestStatus::kHung ||
              r.status == TestStatus::kTimedOut;
    skipped +=
        r.status == TestStatus::kSkipped || r.status == TestStatus::kKnown;
    total += r.seconds;
  }
  // The one suite holds every test, so the same counts serve both the testsuites and testsuite
  // elements.
  std::string counts = " tests=\"" + std::to_string(results.size()) +
                       "\" failures=\"" + std::to_string(failures) +
                       "\" errors=\"" + std::to_string(errors) +
                       "\" skipped=\"" + std::to_string(skipped) +
                       "\" time=\"" + Seconds(total) + "\"";
  std::string suite = "validate " + header.plugin;
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<testsuites name=\"quaso-devhost validate\"" + counts + ">\n";
  out += "  <testsuite name=\"" + Xml(suite) + "\"" + counts + ">\n";
  out += "    <properties>\n";
  // Only the value is escaped; the names are the literals below.
  auto property = [&](const char* name, const std::string& value) {
    out += "      <property name=\"" + std::string(name) + "\" value=\"" +
           Xml(value) + "\"/>\n";
  };
  property("plugin", header.plugin);
  property("seed", std::to_string(header.seed));
  property("strictness", std::to_string(header.strictness));
  property("timeout_seconds", Seconds(header.timeoutSeconds));
  property("hang_timeout_seconds", Seconds(header.hangSeconds));
  out += "    </properties>\n";
  for (const TestResult& r : results) {
    out += "    <testcase name=\"" + Xml(r.name) +
           "\" classname=\"validate\" time=\"" + Seconds(r.seconds) + "\"";
    std::string body;
    if (r.status == TestStatus::kFailed)
      body = "<failure type=\"failed\" message=\"" + Xml(r.reason) + "\">" +
             Xml(Details(r)) + "</failure>";
    else if (r.status == TestStatus::kCrashed ||
             r.status == TestStatus::kHung || r.status == TestStatus::kTimedOut)
      body = "<error type=\"" + std::string(StatusName(r.status)) +
             "\" message=\"" + Xml(r.reason) + "\">" + Xml(Details(r)) +
             "</error>";
    else if (r.status == TestStatus::kSkipped)
      body = "<skipped message=\"" + Xml(r.reason) + "\"/>";
    else if (r.status == TestStatus::kKnown)
      // Known is not passed: the findings are still there.
      body = "<skipped type=\"known\" message=\"" + Xml(r.reason) + "\">" +
             Xml(Known(r)) + "</skipped>";
    // Notes pass or fail with the test: what a passed one noted shows too.
    std::string said = r.description;
    // Notes are added for every status, so what a passed test noted still shows in its output.
    for (const ReportedFinding& n : r.notes) said += "\nnote: " + n.text;
    body += "<system-out>" + Xml(said) + "</system-out>";
    out += ">\n      " + body + "\n    </testcase>\n";
  }
  out += "  </testsuite>\n</testsuites>\n";
  return out;
}

bool WriteJUnitReport(const std::string& file, const ReportHeader& header,
                      const std::vector<TestResult>& results,
                      std::string* error) {
  return WriteReportFile(file, JUnitReport(header, results), "JUnit report",
                         error);
}
