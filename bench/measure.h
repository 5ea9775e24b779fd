// Two sides of a comparison timed in short batches that take turns, each
// batch compared with the one beside it: whatever else the machine does
// lands on both sides of a pair alike, and the median over the pairs drops
// the pairs that a preemption or another process's burst hit.
#pragma once

#include <stdint.h>

#include <functional>
#include <vector>

// Runs `iterations` iterations of one side's timing loop.
using Batch = std::function<void(int64_t iterations)>;

struct Timing {
  double batchNs = 20000;   // a batch of the slower side lasts about this
  double budgetNs = 150e6;  // the pairs of one comparison take about this
  int minPairs = 15;
};

struct Comparison {
  double firstNs = 0;  // an iteration, median over the batches
  double secondNs = 0;
  double ratio = 0;  // median over the pairs of first / second
  int pairs = 0;
};

Comparison Compare(const Batch& first, const Batch& second,
                   const Timing& timing);

struct Spread {
  double median = 0;
  double low = 0;
  double high = 0;
};

// Median (of the middle two for an even count), lowest and highest.
Spread SpreadOf(std::vector<double> values);
