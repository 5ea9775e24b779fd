// Prints the comparisons as tables: for each case the two sides' times and
// the ratio's median over the rounds, with its lowest and highest.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "bench/measure.h"

struct TableRow {
  std::string title;
  double goal = 0;  // the median ratio's limit, 0 for none
  std::vector<Comparison> rounds;
  std::string error;  // why the case could not be measured
};

struct Table {
  std::string title;
  std::string firstColumn;
  std::string secondColumn;
  std::vector<TableRow> rows;
};

// The table, then a line naming every row whose median is over its goal.
// False when a row could not be measured.
bool PrintTable(std::ostream& out, const Table& table);
