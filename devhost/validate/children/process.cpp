/*
 * Counts this process's child starts and their known cost, reads the wall clock, and quotes shell
 * words. It also runs a single child to its end by polling ChildEnded between waits that the
 * child's exit cuts short.
 */
#include "devhost/validate/children/process.h"

#include <chrono>

namespace {
ChildStarts gStarts;
}  // namespace

void CountChildStart(double seconds) {
  ++gStarts.started;
  if (seconds < 0) return;
  ++gStarts.timed;
  gStarts.seconds += seconds;
}

ChildStarts CountedChildStarts() { return gStarts; }

double WallClock() {
  return std::chrono::duration<double>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string ShellWord(const std::string& arg) {
  bool plain = !arg.empty() &&
               arg.find_first_of(" \t\"'\\$`!*?;&|<>()") == std::string::npos;
  // Empty arguments and those holding a shell metacharacter are wrapped in single quotes: "a b"
  // becomes 'a b', while x.aip stays bare.
  return plain ? arg : "'" + arg + "'";
}

ChildOutcome RunChildProcess(const std::vector<std::string>& arguments,
                             double seconds) {
  RunningChild child;
  ChildOutcome outcome;
  if (!StartChildProcess(arguments, seconds, &child, &outcome)) return outcome;
  CountChildStart(-1);
  while (!ChildEnded(&child, &outcome))
    WaitForChildren({&child}, kChildLookSeconds);
  return outcome;
}
