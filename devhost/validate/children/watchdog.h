// Ends a child whose plug-in does not come back from one call (a message,
// or a procedure the host calls back) within its limit: a plug-in caught in
// a loop never comes back to say so. The line it leaves tells the validator
// what hung, and the next child goes on after it.
#pragma once

#include <stdio.h>

#include <string>

// The line left in the progress file for the call `what` names (a
// shrinking candidate, a session).
using HangLineFor = std::string (*)(long what);

// Watches from a thread of its own; `progress` is where the line goes.
// Called again (between calls), the same thread, with the first limit,
// writes to the new file.
void StartWatchdog(double seconds, FILE* progress, HangLineFor line);
// A call about `what` begins now; the limit counts from here.
void WatchCall(long what);
// Between calls nothing is watched.
void StopWatching();
// The exit code of a child its watchdog ended.
inline constexpr int kExitHung = 124;
