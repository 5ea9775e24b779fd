// What a step's handler works on: the host, the plug-in's session, the user
// interface, and the runner's state that steps share (the result and calls
// of the step before, whether the plug-in runs, whether the session quit).
#pragma once

#include <stddef.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "devhost/core/host.h"
#include "devhost/plugin_file/session.h"
#include "devhost/script/script.h"
#include "devhost/ui/host_ui.h"

struct RunnerOptions {
  bool printTrace = true;
  // Where snapshot files go; relative names in the script are taken from
  // here.
  std::string snapshotDir = ".";
  // Lists given on the command line; a script's own "list" line for one of
  // these is skipped.
  std::set<int32_t> givenLists;
  // Unload and load the library again after each step that leaves no
  // access reference held, as the application may between messages.
  bool cycleLibrary = false;
  // On a build without windows, steps that need them are counted as
  // skipped rather than failed.
  bool skipWindowSteps = false;
  // Told when the last step has run, before the host quits on its own: the
  // state the script's last expectations saw.
  std::function<void()> afterSteps;
};

// Where a step's calls and alerts begin and end in the host's records, and
// the result it left.
struct StepMark {
  size_t trace = 0, traceEnd = 0;
  size_t alerts = 0, alertsEnd = 0;
  bool hasResult = false;
  HostError result = 0;
};

struct StepContext {
  DevHost& host;
  PluginSession& session;
  HostUi& ui;
  std::ostream& out;
  const RunnerOptions& options;
  const std::vector<ScriptStep>* steps = nullptr;
  StepMark* now = nullptr;  // the action running
  StepMark last;            // the action before, which expectations look at
  bool running = false;     // started and not shut down
  bool quit = false;
  std::vector<std::string> snapshots;

  // The latest open dialog of that name, or null.
  ModelDialog* Dialog(const std::string& name) const;
  // A menu item by its text or registered name, or null.
  MenuItem* FindMenuItem(const std::string& nameOrText) const;
  // `file` as named in the script: relative to the script's folder.
  std::string ScriptPath(const ScriptStep& step, const std::string& file) const;
};

// Bounds as a step's words give them, "(L, T, R, B)", for what a script's
// run says: numbers in a message stay whether or not the host traces.
std::string DescribeRect(const HostRect& r);
