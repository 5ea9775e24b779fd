/*
 * Compares lists of host calls by operation name only. FirstOfEach keeps the first index of each
 * operation, in the order of `indices`, and drops indices past the end of `calls`. CallsLedTo
 * lines up what follows the fault in the two runs with a longest-common-subsequence table, then
 * walks that table to list the faulted calls left unmatched.
 */
#include "devhost/validate/tests/failure_paths.h"

#include <algorithm>
#include <set>
#include <string>

std::vector<size_t> FirstOfEach(const std::vector<HostCall>& calls,
                                const std::vector<size_t>& indices) {
  std::vector<size_t> out;
  std::set<std::string> seen;
  for (size_t i : indices)
    if (i < calls.size() && seen.insert(calls[i].operation).second)
      out.push_back(i);
  return out;
}

std::vector<size_t> CallsLedTo(const std::vector<HostCall>& clean,
                               const std::vector<HostCall>& faulted,
                               size_t fault) {
  // Both run alike up to the fault; only what follows is lined up.
  size_t a = clean.size() > fault ? clean.size() - fault - 1 : 0;
  size_t b = faulted.size() > fault ? faulted.size() - fault - 1 : 0;
  auto same = [&](size_t i, size_t j) {
    return clean[fault + 1 + i].operation == faulted[fault + 1 + j].operation;
  };
  // Lengths of the longest common tails, row by row from the end.
  std::vector<std::vector<unsigned>> tail(a + 1,
                                          std::vector<unsigned>(b + 1, 0));
  for (size_t i = a; i-- > 0;)
    for (size_t j = b; j-- > 0;)
      tail[i][j] = same(i, j) ? tail[i + 1][j + 1] + 1
                              : std::max(tail[i + 1][j], tail[i][j + 1]);
  std::vector<size_t> out;
  size_t i = 0, j = 0;
  while (j < b) {
    if (i < a && same(i, j)) {
      ++i;
      ++j;
    } else if (i < a && tail[i + 1][j] >= tail[i][j + 1]) {
      ++i;
    } else {
      out.push_back(fault + 1 + j);
      ++j;
    }
  }
  return out;
}
