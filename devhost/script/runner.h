// Runs a session script against the host: actions through the host's user
// interface, expectations against the host's state and the real windows,
// each through its row of the step table (steps.h). While a modal dialog is
// up, the following steps run inside its loop, so a step presses its
// buttons as a person would.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "devhost/core/host.h"
#include "devhost/plugin_file/session.h"
#include "devhost/script/script.h"
#include "devhost/script/step_context.h"
#include "devhost/ui/host_ui.h"

class ScriptRunner {
 public:
  ScriptRunner(DevHost& host, PluginSession& session, HostUi& ui,
               std::ostream& out, RunnerOptions options);
  ~ScriptRunner();

  // Launches the plug-in, runs every step, then quits if the script did
  // not. Prints each step and verdict, and ends with "N passed, N failed"
  // (and ", N skipped" when steps were skipped). True when everything held.
  bool Run(const std::vector<ScriptStep>& steps);
  // Gives the dialog model the script's "template" lines, each only when
  // the model has none of that ID (the plug-in's own resources win).
  void ApplyTemplates(const std::vector<ScriptStep>& steps);

  // Snapshot files written, in order.
  const std::vector<std::string>& snapshots() const {
    return context_.snapshots;
  }

 private:
  void RunSteps(ModelDialog* modal);
  void WhileModal(ModelDialog& dialog);
  void Action(const ScriptStep& step);
  void Expectation(const ScriptStep& step);
  // Why the step cannot run now, by what its row needs; empty when it can.
  // *skip: it is left out on purpose (a build without windows, when told).
  std::string Unmet(const ScriptStep& step, bool* skip) const;
  void Verdict(bool ok, const ScriptStep& step, const std::string& why);
  void Begin(StepMark* mark);
  void End(StepMark* mark);
  void CycleLibrary();
  void Launch();

  DevHost& host_;
  PluginSession& session_;
  HostUi& ui_;
  std::ostream& out_;
  RunnerOptions options_;
  StepContext context_;
  size_t next_ = 0;
  int passed_ = 0;
  int failed_ = 0;
  int skipped_ = 0;
};
