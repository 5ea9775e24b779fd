#include <set>

#include "devhost/core/failures.h"
#include "devhost/validate/reports/html_report.h"
#include "devhost/validate/reports/markup.h"
#include "devhost/validate/session/host_actions.h"

namespace {

// A row of the map: its label, a count a test, and why it stands out when
// nothing (or nothing good) reached it.
struct MapRow {
  std::string label;
  std::vector<long> counts;
  std::string never;  // "never taken", ...; empty for a row reached
};

long CountOf(const Tally& tally, const std::string& name,
             const std::string& sub) {
  auto outer = tally.find(name);
  if (outer == tally.end()) return 0;
  auto inner = outer->second.find(sub);
  return inner == outer->second.end() ? 0 : inner->second;
}

// Every name and sub-name any test reached, a count a test.
std::vector<MapRow> Rows(const std::vector<TestResult>& results,
                         Tally Coverage::*part, const char* joint,
                         const char* end = "") {
  Tally all;
  for (const TestResult& r : results)
    for (const auto& [name, counts] : r.coverage.*part)
      for (const auto& entry : counts) all[name][entry.first];
  std::vector<MapRow> rows;
  for (const auto& [name, counts] : all)
    for (const auto& entry : counts) {
      MapRow row{name + joint + entry.first + end, {}, ""};
      for (const TestResult& r : results)
        row.counts.push_back(CountOf(r.coverage.*part, name, entry.first));
      // A message the plug-in never came back from.
      if (entry.first == kNoAnswer) row.never = "never answered";
      rows.push_back(row);
    }
  return rows;
}

// A row no test reached.
MapRow Never(const std::string& label, size_t tests, const char* why) {
  return {label, std::vector<long>(tests, 0), why};
}

// The actions of the table of host actions the run never took.
void ActionsNeverTaken(const Coverage& total, size_t tests,
                       std::vector<MapRow>* rows) {
  for (const ActionRule& rule : ActionRules())
    if (total.actions.find(rule.name) == total.actions.end())
      rows->push_back(Never(rule.name, tests, "never taken"));
}

// The calls the plug-in made that a legal host may fail, which the run
// never failed: their failure paths went untried.
void FailuresNeverTried(const Coverage& total, size_t tests,
                        std::vector<MapRow>* rows) {
  std::set<std::string> called;
  for (const auto& [suite, functions] : total.calls)
    for (const auto& entry : functions) called.insert(entry.first);
  for (const std::string& function : called)
    if (LegalToFail(function) &&
        total.failed.find(function) == total.failed.end())
      rows->push_back(Never(function, tests, "called, never failed"));
}

// Suites acquired of which no function was called, in any test: a test's
// cell counts its acquisitions where it called none of the suite's.
std::vector<MapRow> Unused(const std::vector<TestResult>& results,
                           const Coverage& total) {
  std::vector<MapRow> rows;
  for (const std::string& suite : total.Unused()) {
    MapRow row{suite, {}, "acquired, no function called"};
    for (const TestResult& r : results) {
      auto acquired = r.coverage.acquired.find(suite);
      bool unused = acquired != r.coverage.acquired.end() &&
                    r.coverage.calls.find(suite) == r.coverage.calls.end();
      row.counts.push_back(unused ? acquired->second : 0);
    }
    rows.push_back(row);
  }
  return rows;
}

std::string Cell(long n) {
  return n ? "<td class=\"num\">" + std::to_string(n) + "</td>"
           : std::string("<td class=\"num none\">-</td>");
}

std::string Table(const char* title, const std::vector<MapRow>& rows,
                  const std::vector<TestResult>& results) {
  std::string out = "<h3>" + std::string(title) +
                    "</h3>\n<table class=\"map\">\n<tr><th></th>";
  for (const TestResult& r : results) out += "<th>" + Html(r.name) + "</th>";
  out += "<th>total</th><th></th></tr>\n";
  if (rows.empty())
    out += "<tr><td colspan=\"" + std::to_string(results.size() + 3) +
           "\">(none)</td></tr>\n";
  for (const MapRow& row : rows) {
    out += row.never.empty() ? "<tr>" : "<tr class=\"never\">";
    out += "<td>" + Html(row.label) + "</td>";
    long total = 0;
    for (long n : row.counts) {
      out += Cell(n);
      total += n;
    }
    out +=
        Cell(total) + "<td class=\"mark\">" + Html(row.never) + "</td></tr>\n";
  }
  return out + "</table>\n";
}

// The interface's functions the run never saw called, folded away: most
// belong to suites the plug-in has no use for.
std::string NeverCalled(const Coverage& total) {
  std::set<std::string> called;
  for (const auto& [suite, functions] : total.calls)
    for (const auto& entry : functions) called.insert(entry.first);
  std::string list;
  long count = 0;
  for (const OperationFailure& op : OperationFailures())
    if (!called.count(op.operation)) {
      list += (list.empty() ? "" : ", ") + Html(op.operation);
      ++count;
    }
  return "<details><summary>" + std::to_string(count) +
         " functions of the interface never called</summary>\n<p>" + list +
         "</p>\n</details>\n";
}

}  // namespace

std::string HtmlCoverage(const std::vector<TestResult>& results) {
  Coverage total;
  for (const TestResult& r : results) total.Add(r.coverage);
  size_t tests = results.size();
  std::vector<MapRow> actions = Rows(results, &Coverage::actions, " (", ")");
  ActionsNeverTaken(total, tests, &actions);
  std::vector<MapRow> failed = Rows(results, &Coverage::failed, " with ");
  FailuresNeverTried(total, tests, &failed);
  return "<h2>What the run reached</h2>\n<p>A count a test and for the "
         "run; <span class=\"never\">marked rows</span> are what the run "
         "never reached, <span class=\"none\">-</span> what a test did "
         "not.</p>\n" +
         Table("Messages sent, by answer",
               Rows(results, &Coverage::messages, " -> "), results) +
         Table("Suite functions called", Rows(results, &Coverage::calls, ": "),
               results) +
         Table("Suites acquired, no function called", Unused(results, total),
               results) +
         Table("Host actions taken", actions, results) +
         Table("Host calls failed on purpose", failed, results) +
         NeverCalled(total);
}
