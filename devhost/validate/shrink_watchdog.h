// Ends the replay child when one candidate runs past its limit: a plug-in
// caught in a loop never comes back to say so. The line it leaves tells the
// validator the candidate hung, and the next child goes on after it.
#pragma once

#include <stddef.h>
#include <stdio.h>

// Watches from a thread of its own; `progress` is where the line goes.
void StartWatchdog(double seconds, FILE* progress);
// Candidate `candidate` begins now; the limit counts from here.
void WatchCandidate(size_t candidate);
// Between candidates nothing is watched.
void StopWatching();
// The exit code of a child its watchdog ended.
inline constexpr int kExitHung = 124;
