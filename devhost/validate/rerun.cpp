/*
 * Builds shell command lines. RerunCommand runs one validator test again with the same seed,
 * strictness and hostile setting. ReplayCommand replays a reproducer script, and ReproducerPath
 * names a session's script file.
 */
#include "devhost/validate/rerun.h"

#include <vector>

#include "devhost/validate/process.h"
#include "devhost/validate/session_name.h"

std::string RerunCommand(const ValidateOptions& options,
                         const std::string& test, const std::string& session) {
  std::vector<std::string> args = {
      SelfPath(),     "validate",
      "--only",       test,
      "--seed",       std::to_string(options.seed),
      "--strictness", std::to_string(options.strictness)};
  if (options.hostile) args.push_back("--hostile");
  // An empty session reruns the whole test.
  if (!session.empty()) {
    args.push_back("--session");
    args.push_back(session);
  }
  args.push_back(options.plugin);
  return ShellCommand(args);
}

std::string ReplayCommand(const ValidateOptions& options,
                          const std::string& reproducer) {
  return ShellCommand(
      {SelfPath(), "--no-preferences", "--script", reproducer, options.plugin});
}

std::string ReproducerPath(const std::string& dir, const std::string& session) {
  return dir + "/" + SessionFileName(session) + ".txt";
}
