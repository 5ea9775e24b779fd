// What the development host's trace costs: whole runs of the plug-in,
// start-up to shut-down, with the host tracing and checking every call and
// without.
#pragma once

#include <stdint.h>

#include <string>

#include "devhost/core/host.h"
#include "devhost/plugin_file/session.h"

class StandardRuns {
 public:
  explicit StandardRuns(const char* pluginPath);

  // Empty when the plug-in loaded; otherwise why not.
  const std::string& error() const { return error_; }
  // `iterations` runs, the host tracing every call or not.
  void Run(int64_t iterations, bool tracing);
  // Empty when the runs left the host balanced; otherwise what is left.
  std::string Leftovers();

 private:
  DevHost host_;
  PluginSession session_;
  std::string error_;
};
