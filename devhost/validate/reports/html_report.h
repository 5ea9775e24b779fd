// The validator's report as one HTML page a person reads in a browser: the
// run's settings, a row a test, each finding with its reproducer and the
// command that replays it, the calls before a crash or a hang, and the map
// of what the run reached. Self-contained: its style is inline, it loads
// nothing and runs no script, so a CI job can keep it as an artifact.
#pragma once

#include <string>
#include <vector>

#include "devhost/validate/reports/report.h"

// The page as text. Every text from the plug-in or a path is escaped.
std::string HtmlReport(const ReportHeader& header,
                       const std::vector<TestResult>& results);
// False with `error` when the file cannot be written.
bool WriteHtmlReport(const std::string& file, const ReportHeader& header,
                     const std::vector<TestResult>& results,
                     std::string* error);

// The map of what each test and the run reached, as tables; what no test
// reached is marked (class "never"), and so is a test's empty cell (class
// "none").
std::string HtmlCoverage(const std::vector<TestResult>& results);

// A reproducer shown in full when it is no longer than this.
inline constexpr size_t kHtmlScriptBytes = 4096;
