/*
 * Builds the shell lines that meet a finding again, and the path of its reproducer. RerunCommand
 * turns this run's options back into flags for validating a single test. ReplayCommand runs a
 * session script instead of validating. Both start from SelfPath, put the plug-in's absolute path
 * last and quote through ShellCommand.
 */
#include "devhost/validate/session/rerun.h"

#include <stdio.h>

#include <vector>

#include "devhost/formats/file_path.h"
#include "devhost/validate/children/process.h"
#include "devhost/validate/session/session_name.h"

std::string RerunCommand(const ValidateOptions& options,
                         const std::string& test, const std::string& session) {
  std::vector<std::string> args = {
      SelfPath(),     "validate",
      "--only",       test,
      "--seed",       std::to_string(options.seed),
      "--strictness", std::to_string(options.strictness)};
  if (options.hostile) args.push_back("--hostile");
  if (options.pageHeap) args.push_back("--page-heap");
  // A hang found with a shorter limit than the default is met again only
  // with that limit.
  if (options.hangSeconds != kHangSeconds) {
    // "%g" writes the limit without trailing zeros, so 2.5 gives "2.5" and 30 gives "30".
    char seconds[32];
    snprintf(seconds, sizeof seconds, "%g", options.hangSeconds);
    args.push_back("--hang-timeout");
    args.push_back(seconds);
  }
  // When the session is empty the flag is left out, so every session of the test runs.
  if (!session.empty()) {
    args.push_back("--session");
    args.push_back(session);
  }
  args.push_back(AbsoluteFileName(options.plugin));
  return ShellCommand(args);
}

std::string ReplayCommand(const ValidateOptions& options,
                          const std::string& reproducer) {
  std::vector<std::string> args = {SelfPath(), "--no-preferences"};
  // A fault stopped where it happened is met so again.
  if (options.pageHeap) args.push_back("--page-heap");
  args.insert(args.end(), {"--script", AbsoluteFileName(reproducer),
                           AbsoluteFileName(options.plugin)});
  return ShellCommand(args);
}

// Joins dir and the file name with "/" exactly as given, without normalising dir.
std::string ReproducerPath(const std::string& dir, const std::string& session) {
  return dir + "/" + SessionFileName(session) + ".txt";
}
