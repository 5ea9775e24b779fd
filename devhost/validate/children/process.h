// Child processes with a time limit, on Linux and on Windows.
#pragma once

#include <string>
#include <vector>

struct ChildOutcome {
  enum Kind { kExited, kKilledBySignal, kTimedOut, kNotStarted } kind;
  // The exit code, the signal, or (Windows) the exception code.
  unsigned long code = 0;
  std::string detail;  // why it could not start
};

// Runs `arguments` (the program first) and waits at most `seconds`; a child
// still running then is killed.
ChildOutcome RunChildProcess(const std::vector<std::string>& arguments,
                             double seconds);

// A child started and not yet waited for, so that several run side by side
// from one thread (the Windows runtime here has no std::thread).
struct RunningChild {
  long long id = 0;  // the process id, or (Windows) its handle
  double started = 0;
  double seconds = 0;
};

// Starts `arguments` with a limit of `seconds`; false with `outcome` saying
// why it could not start.
bool StartChildProcess(const std::vector<std::string>& arguments,
                       double seconds, RunningChild* child,
                       ChildOutcome* outcome);
// True once the child has ended, with how; a child past its limit is killed
// here. Never blocks.
bool ChildEnded(RunningChild* child, ChildOutcome* outcome);
// Waits until one of `children` ends or `seconds` pass. A child that ends
// wakes the waiter at once, so the waiter need look at the children's files
// only now and then: under Wine each look costs the emulator round trips to
// Wine's server.
void WaitForChildren(const std::vector<const RunningChild*>& children,
                     double seconds);
// How often a waiter looks at its children's files.
inline constexpr double kChildLookSeconds = 0.1;
// The wait between looks for a file another process will write, `waited`
// seconds into the wait.
void PauseForFile(double waited);

// Children started by this process and what starting them cost: from
// launching one to its first line, which says when it started by the wall
// clock (the same clock on both sides of a start, one machine's).
struct ChildStarts {
  long started = 0;
  long timed = 0;  // those whose cost is known
  double seconds = 0;
};
// Counts a child started, its start having taken `seconds` (below 0: not
// known). RunChildProcess counts its own.
void CountChildStart(double seconds);
ChildStarts CountedChildStarts();
// Seconds since 1970 by the wall clock.
double WallClock();

// This program's own file, for running itself as a child.
std::string SelfPath();

// A file name for a child's progress, unique to this process and `stem`.
std::string TemporaryFile(const std::string& stem);

// `arg` as one word a POSIX shell reads back unchanged.
std::string ShellWord(const std::string& arg);

// `arguments` (the program first) as one line a person pastes into this
// machine's shell. Under Wine that is the Linux shell: paths on Wine's Z:
// drive become Linux paths, and the line starts with the launcher that ran
// this program (QUASO_WINE_RUN, which scripts/wine-run sets) or "wine".
std::string ShellCommand(const std::vector<std::string>& arguments);
