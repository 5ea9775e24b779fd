/*
 * Prints Coverage maps side by side as a text table, with a part for each tally and one for suites
 * acquired and never called. Each row is a name and sub-name, with a column for each test and a
 * total. TallyRows takes the rows from every map at once, so a row stands even where only one test
 * has it. PrintCoverage pads every label to the longest label of any part, so all parts line up,
 * and shows zero as "-". maps must have as many entries as tests, since a row's counts are matched
 * to the columns by position.
 */
#include <stdio.h>

#include <algorithm>
#include <set>

#include "devhost/validate/coverage/coverage.h"

namespace {

// A row: its label and a count for each test, the total last.
struct Row {
  std::string label;
  std::vector<long> counts;
};

// The rows of one part of the map, every name and sub-name any test has.
std::vector<Row> TallyRows(const std::vector<const Coverage*>& maps,
                           Tally Coverage::*part,
                           std::string (*label)(const std::string&,
                                                const std::string&)) {
  // Only the keys matter here; operator[] makes each sub-name with a count of zero.
  Tally all;
  for (const Coverage* map : maps)
    for (const auto& [name, counts] : map->*part)
      for (const auto& entry : counts) all[name][entry.first];
  std::vector<Row> rows;
  for (const auto& [name, counts] : all)
    for (const auto& entry : counts) {
      const std::string& sub = entry.first;
      Row row{label(name, sub), {}};
      long total = 0;
      for (const Coverage* map : maps) {
        long n = 0;
        // Uses find, not operator[], because the maps are const; a test without the entry counts
        // 0.
        auto outer = (map->*part).find(name);
        if (outer != (map->*part).end()) {
          auto inner = outer->second.find(sub);
          if (inner != outer->second.end()) n = inner->second;
        }
        row.counts.push_back(n);
        total += n;
      }
      row.counts.push_back(total);
      rows.push_back(row);
    }
  return rows;
}

std::string Answered(const std::string& message, const std::string& answer) {
  return message + " -> " + answer;
}
std::string Called(const std::string& suite, const std::string& function) {
  return suite + ": " + function;
}
std::string Taken(const std::string& action, const std::string& kind) {
  return action + " (" + kind + ")";
}
std::string FailedWith(const std::string& function, const std::string& code) {
  return function + " with " + code;
}

// Suites acquired and never called: a test's cell counts its acquisitions
// where it called none of the suite's functions.
std::vector<Row> UnusedRows(const std::vector<const Coverage*>& maps) {
  std::set<std::string> suites;
  for (const Coverage* map : maps)
    for (const std::string& suite : map->Unused()) suites.insert(suite);
  // A suite is unused in the total only when no test called it. If test A acquired X twice without
  // a call and test B both acquired and called X, the row reads A 2, B -, total -.
  Coverage total;
  for (const Coverage* map : maps) total.Add(*map);
  std::vector<Row> rows;
  for (const std::string& suite : suites) {
    Row row{suite, {}};
    for (const Coverage* map : maps) {
      auto acquired = map->acquired.find(suite);
      bool unused = acquired != map->acquired.end() &&
                    map->calls.find(suite) == map->calls.end();
      row.counts.push_back(unused ? acquired->second : 0);
    }
    bool unused = total.calls.find(suite) == total.calls.end();
    row.counts.push_back(unused ? total.acquired[suite] : 0);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

void PrintCoverage(std::ostream& out, const std::vector<std::string>& tests,
                   const std::vector<const Coverage*>& maps) {
  struct Part {
    const char* title;
    std::vector<Row> rows;
  };
  std::vector<Part> parts = {
      {"messages sent -> answer",
       TallyRows(maps, &Coverage::messages, Answered)},
      {"suite functions called", TallyRows(maps, &Coverage::calls, Called)},
      {"host actions taken", TallyRows(maps, &Coverage::actions, Taken)},
      {"host calls failed on purpose",
       TallyRows(maps, &Coverage::failed, FailedWith)},
      {"suites acquired, no function called (acquisitions)", UnusedRows(maps)},
  };
  std::vector<std::string> columns = tests;
  columns.push_back("total");
  // Two more than the longest label, for the indent that rows are printed with.
  size_t labelWidth = 0;
  for (const Part& part : parts)
    for (const Row& row : part.rows)
      labelWidth = std::max(labelWidth, row.label.size() + 2);
  std::vector<size_t> widths;
  for (const std::string& column : columns)
    widths.push_back(std::max<size_t>(column.size(), 7));
  auto cell = [](long n) { return n ? std::to_string(n) : std::string("-"); };
  out << "\ncoverage: what each test reached\n";
  for (const Part& part : parts) {
    std::string head = part.title;
    head.resize(std::max(labelWidth, head.size()), ' ');
    for (size_t c = 0; c < columns.size(); ++c)
      head +=
          " " + std::string(widths[c] - columns[c].size(), ' ') + columns[c];
    out << head << "\n";
    if (part.rows.empty()) out << "  (none)\n";
    for (const Row& row : part.rows) {
      std::string line = "  " + row.label;
      line.resize(std::max(labelWidth, line.size()), ' ');
      for (size_t c = 0; c < row.counts.size(); ++c) {
        std::string text = cell(row.counts[c]);
        // min keeps the padding from wrapping around when a count has more digits than its column
        // is wide.
        line += " " +
                std::string(widths[c] - std::min(widths[c], text.size()), ' ') +
                text;
      }
      out << line << "\n";
    }
  }
  out.flush();
}
