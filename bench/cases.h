// What is measured: each case runs the plug-in through its entry point and,
// beside it, a baseline that makes the same host calls in the same order
// through the same suites and does nothing else. Their ratio is what the
// plug-in adds to the calls the interface forces on it.
#pragma once

#include <stdint.h>

#include <vector>

#include "bench/baselines/baselines.h"
#include "bench/fixture.h"

struct Case {
  const char* id;     // benchmark name: letters, digits, '_'
  const char* title;  // as the table shows it
  bool message;       // held to the goal for a message's cost
  int32_t pairs;      // entries of the message list, 0 for none
  // Brings a started plug-in to the case's state; false when it cannot.
  bool (*prepare)(Fixture& fixture, int32_t pairs);
  // The plug-in's side: this message, `sends` times an iteration, sent by
  // the timing loop itself through the entry point, as a host sends it.
  const char* caller;
  const char* selector;
  int sends;  // 1 or 2
  // The baseline's side: the host calls of one such message, made as often,
  // with the message's texts from the fixture, as the plug-in gets them.
  BaselineProc baseline;
  // Run after every iteration on both sides, or null: what piles up in the
  // host is cleared away.
  void (*tidy)(Fixture& fixture);
};

std::vector<Case> MessageCases();
std::vector<Case> ReporterCases();
