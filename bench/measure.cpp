/*
 * Times two batches against each other. Compare first finds an iteration count that fills about
 * one batch, then runs pairs of batches in alternating order until both the pair minimum and the
 * time budget are met. It reports per-iteration medians and the median ratio. SpreadOf summarises
 * values such as one case's ratios over its rounds.
 */
#include "bench/measure.h"

#include <algorithm>
#include <chrono>

namespace {

double NanosecondsOf(const Batch& batch, int64_t iterations) {
  auto start = std::chrono::steady_clock::now();
  batch(iterations);
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  // Four values 1, 2, 3, 4 give (2 + 3) / 2 = 2.5.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

Comparison Compare(const Batch& first, const Batch& second,
                   const Timing& timing) {
  // Doubles the batch until the slower side's takes the batch time, then
  // scales it there; both sides run the same number of iterations.
  int64_t iterations = 1;
  for (;;) {
    double slower = std::max(NanosecondsOf(first, iterations),
                             NanosecondsOf(second, iterations));
    // The cap stops a side too fast to reach half a batch from doubling without end.
    if (slower >= timing.batchNs / 2 || iterations >= (int64_t{1} << 30)) {
      // With batchNs 20000, 64 iterations whose slower side took 12000 ns scale to 64 * 20000 /
      // 12000 = 106.
      if (slower > 0)
        iterations = std::max<int64_t>(
            1, static_cast<int64_t>(iterations * timing.batchNs / slower));
      break;
    }
    iterations *= 2;
  }
  std::vector<double> firsts, seconds, ratios;
  auto start = std::chrono::steady_clock::now();
  for (int pair = 0;; ++pair) {
    // Each side goes first in every other pair, so that neither gains
    // from following the other.
    double a, b;
    if (pair % 2 == 0) {
      a = NanosecondsOf(first, iterations);
      b = NanosecondsOf(second, iterations);
    } else {
      b = NanosecondsOf(second, iterations);
      a = NanosecondsOf(first, iterations);
    }
    firsts.push_back(a / iterations);
    seconds.push_back(b / iterations);
    // A zero second time gives ratio 0 rather than a division by zero.
    ratios.push_back(b > 0 ? a / b : 0);
    double spent = std::chrono::duration<double, std::nano>(
                       std::chrono::steady_clock::now() - start)
                       .count();
    // Both conditions must hold; with --quick's budget of 0 and minimum of 1, a single pair ends
    // it.
    if (pair + 1 >= timing.minPairs && spent >= timing.budgetNs) break;
  }
  Comparison out;
  out.firstNs = Median(firsts);
  out.secondNs = Median(seconds);
  out.ratio = Median(ratios);
  out.pairs = static_cast<int>(ratios.size());
  return out;
}

Spread SpreadOf(std::vector<double> values) {
  Spread out;
  if (values.empty()) return out;
  out.median = Median(values);
  out.low = *std::min_element(values.begin(), values.end());
  out.high = *std::max_element(values.begin(), values.end());
  return out;
}
