// How a finding is met again: the command that runs one session of a test,
// the command that replays its reproducer, and where that reproducer lives.
// Made here only, so that what the reports print and what the reproducers
// say stay one and the same; with absolute paths, so that they run from any
// folder.
#pragma once

#include <string>

#include "devhost/validate/options.h"

// This program validating `test` with the options of this run, the session
// named `session` only (empty: all), as a line to paste into this machine's
// shell.
std::string RerunCommand(const ValidateOptions& options,
                         const std::string& test, const std::string& session);
// This program replaying the script `reproducer` against the plug-in.
std::string ReplayCommand(const ValidateOptions& options,
                          const std::string& reproducer);
// DIR/NAME.txt, the session's name in its file form
// (devhost/validate/session/session_name.h).
std::string ReproducerPath(const std::string& dir, const std::string& session);
