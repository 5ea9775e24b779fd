#include "bench/table.h"

#include <stdio.h>

#include <ostream>

namespace {

std::string Time(double ns) {
  char text[32];
  if (ns < 0)
    snprintf(text, sizeof text, "-");
  else if (ns < 10000)
    snprintf(text, sizeof text, "%.0f ns", ns);
  else
    snprintf(text, sizeof text, "%.1f us", ns / 1000);
  return text;
}

}  // namespace

bool TableReporter::ReportContext(const Context& context) {
  PrintBasicContext(&GetErrorStream(), context);
  return true;
}

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    std::string name = run.run_name.str();
    if (run.error_occurred) {
      errors_.push_back(name + ": " + run.error_message);
      continue;
    }
    if (run.run_type == Run::RT_Aggregate) continue;
    // The fastest repetition stands for the case: on a shared machine,
    // others' work only ever adds time.
    double ns = run.GetAdjustedCPUTime() *
                (1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit));
    auto known = nanoseconds_.find(name);
    if (known == nanoseconds_.end() || ns < known->second)
      nanoseconds_[name] = ns;
  }
  GetErrorStream() << "." << std::flush;
}

void TableReporter::Finalize() {
  std::ostream& out = GetOutputStream();
  out << "\n";
  auto find = [this](const std::string& name) {
    auto found = nanoseconds_.find(name);
    return found == nanoseconds_.end() ? -1.0 : found->second;
  };
  char line[256];
  for (const Table& table : tables_) {
    std::vector<std::string> over;
    bool any = false;
    for (const TableRow& row : table.rows)
      any = any || find(row.first) >= 0 || find(row.second) >= 0;
    if (!any) continue;
    out << table.title << "\n\n";
    snprintf(line, sizeof line, "| %-32s | %12s | %12s | %6s |\n", "case",
             table.firstColumn.c_str(), table.secondColumn.c_str(), "ratio");
    out << line;
    out << "|----------------------------------|-------------:|"
           "-------------:|-------:|\n";
    for (const TableRow& row : table.rows) {
      double first = find(row.first);
      double second = find(row.second);
      if (first < 0 && second < 0) continue;
      char ratio[16] = "-";
      if (first >= 0 && second > 0) {
        snprintf(ratio, sizeof ratio, "%.2f", first / second);
        if (row.goal && table.goal > 0 && first / second > table.goal)
          over.push_back(row.title);
      }
      snprintf(line, sizeof line, "| %-32s | %12s | %12s | %6s |\n",
               row.title.c_str(), Time(first).c_str(), Time(second).c_str(),
               ratio);
      out << line;
    }
    if (table.goal > 0) {
      snprintf(line, sizeof line, "%.2f", table.goal);
      if (over.empty()) {
        out << "\nEvery message case is at or under " << line << ".\n";
      } else {
        out << "\nOver " << line << ":";
        for (const std::string& title : over) out << " " << title << ";";
        out << "\n";
      }
    }
    out << "\n";
  }
  for (const std::string& error : errors_) out << "ERROR " << error << "\n";
}
