// Prints the results as tables of pairs instead of one line per benchmark:
// a row puts two measurements side by side with their ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

struct TableRow {
  std::string title;
  std::string first;  // benchmark names
  std::string second;
  bool goal = false;  // the ratio is held to the table's goal
};

struct Table {
  std::string title;
  std::string firstColumn;
  std::string secondColumn;
  double goal = 0;  // 0 for none
  std::vector<TableRow> rows;
};

class TableReporter : public benchmark::BenchmarkReporter {
 public:
  explicit TableReporter(std::vector<Table> tables)
      : tables_(std::move(tables)) {}

  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  // Benchmarks that stopped with an error, one line each.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::vector<Table> tables_;
  std::map<std::string, double> nanoseconds_;  // by benchmark name
  std::vector<std::string> errors_;
};
