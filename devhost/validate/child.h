// The validator's child: runs a list of jobs (tests, or parts of a long
// test) one after another, each streamed to its own progress file, until
// the list ends or the plug-in crashes or hangs in one of them. Starting a
// process is dear under Wine, so one child serves as long as it can.
#pragma once

#include <string>

#include "devhost/validate/options.h"

// One job: a test's sessions after `after`, of part `part` of `parts`.
struct ChildJob {
  std::string test;
  int part = 0;
  int parts = 1;
  long after = 0;
  std::string progress;  // where its sessions are streamed
};

// The job as one argument of --job, and back; false when `text` is none.
std::string JobArgument(const ChildJob& job);
bool ParseJobArgument(const std::string& text, ChildJob* job);

// With --gate the child waits after its first job until the validator
// creates one of these beside the child's own progress file (`log`): go on
// with the other jobs, or stop.
std::string GateFile(const std::string& log, bool go);

// Runs the child's jobs (--job, or the one --child names) and exits.
int RunChild(const ValidateOptions& options);
