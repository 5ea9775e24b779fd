/*
 * Prints a Table as a fixed-width pipe table, one line per measured row, followed by a goal
 * summary and the error lines. The rounds of each row are split into three series whose spreads
 * are taken separately, so the two printed times are separate medians and need not divide to the
 * printed ratio.
 */
#include "bench/table.h"

#include <stdio.h>

namespace {

// Switches to microseconds at 10,000 ns: 9999.9 prints "9999.9 ns" and 12345 prints "12.3 us".
std::string Time(double ns) {
  char text[32];
  if (ns < 10000)
    snprintf(text, sizeof text, "%.1f ns", ns);
  else
    snprintf(text, sizeof text, "%.1f us", ns / 1000);
  return text;
}

}  // namespace

bool PrintTable(std::ostream& out, const Table& table) {
  char line[256];
  out << table.title << "\n\n";
  snprintf(line, sizeof line, "| %-30s | %10s | %10s | %6s | %11s | %5s |\n",
           "case", table.firstColumn.c_str(), table.secondColumn.c_str(),
           "ratio", "range", "goal");
  out << line;
  out << "|--------------------------------|-----------:|-----------:|"
         "-------:|-------------|------:|\n";
  std::vector<std::string> over, errors;
  for (const TableRow& row : table.rows) {
    // A failed row prints no table line, but it is listed after the table and makes the result
    // false.
    if (!row.error.empty()) {
      errors.push_back(row.title + ": " + row.error);
      continue;
    }
    // A row with no error and no rounds prints nothing and does not count as an error.
    if (row.rounds.empty()) continue;
    std::vector<double> firsts, seconds, ratios;
    for (const Comparison& c : row.rounds) {
      firsts.push_back(c.firstNs);
      seconds.push_back(c.secondNs);
      ratios.push_back(c.ratio);
    }
    Spread ratio = SpreadOf(ratios);
    char range[32], goal[16] = "";
    snprintf(range, sizeof range, "%.2f - %.2f", ratio.low, ratio.high);
    if (row.goal > 0) snprintf(goal, sizeof goal, "%.2f", row.goal);
    snprintf(line, sizeof line,
             "| %-30s | %10s | %10s | %6.2f | %11s | %5s |\n",
             row.title.c_str(), Time(SpreadOf(firsts).median).c_str(),
             Time(SpreadOf(seconds).median).c_str(), ratio.median, range, goal);
    out << line;
    if (row.goal > 0 && ratio.median > row.goal) over.push_back(row.title);
  }
  bool goals = false;
  // The goal summary appears when any row has a goal, even a row that failed.
  for (const TableRow& row : table.rows) goals = goals || row.goal > 0;
  if (goals) {
    if (over.empty()) {
      out << "\nEvery median is within its goal.\n";
    } else {
      out << "\nOver the goal:";
      for (const std::string& title : over) out << " " << title << ";";
      out << "\n";
    }
  }
  for (const std::string& error : errors) out << "ERROR " << error << "\n";
  out << "\n";
  return errors.empty();
}
