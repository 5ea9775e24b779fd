// The validator's report as JUnit XML, which CI dashboards read: one test
// case per validator test; a failure or a crash carries its reason, the
// breaches found and the command line that runs it again.
#pragma once

#include <string>
#include <vector>

#include "devhost/validate/reports/report.h"

// The report as text.
std::string JUnitReport(const ReportHeader& header,
                        const std::vector<TestResult>& results);
// False with `error` when the file cannot be written.
bool WriteJUnitReport(const std::string& file, const ReportHeader& header,
                      const std::vector<TestResult>& results,
                      std::string* error);
