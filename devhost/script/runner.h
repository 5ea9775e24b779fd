// Runs a session script against the host: actions through the host's user
// interface, expectations against the host's state and the real windows.
// While a modal dialog is up, the following steps run inside its loop, so
// a step presses its buttons as a person would.
#pragma once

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
};

class ScriptRunner {
 public:
  ScriptRunner(DevHost& host, PluginSession& session, HostUi& ui,
               std::ostream& out, RunnerOptions options);
  ~ScriptRunner();

  // Launches the plug-in, runs every step, then quits if the script did
  // not. Prints each step and verdict, and ends with "N passed, N failed".
  // True when everything held.
  bool Run(const std::vector<ScriptStep>& steps);
  // Gives the dialog model the script's "template" lines, each only when
  // the model has none of that ID (the plug-in's own resources win).
  void ApplyTemplates(const std::vector<ScriptStep>& steps);

  // Snapshot files written, in order.
  const std::vector<std::string>& snapshots() const { return snapshots_; }

 private:
  struct Mark {
    size_t trace = 0, traceEnd = 0;
    size_t alerts = 0, alertsEnd = 0;
    bool hasResult = false;
    HostError result = 0;
  };

  void RunSteps(ModelDialog* modal);
  void WhileModal(ModelDialog& dialog);
  void Action(const ScriptStep& step);
  bool DoAction(const ScriptStep& step, Mark* mark, std::string* why);
  bool Expect(const ScriptStep& step, std::string* why);
  bool ExpectDialog(const ScriptStep& step, std::string* why);
  void Verdict(bool ok, const ScriptStep& step, const std::string& why);
  void Begin(Mark* mark);
  void End(Mark* mark);
  void Restart(Mark* mark);
  void CycleLibrary();
  ModelDialog* Dialog(const std::string& name) const;
  // The handle a "send" step names.
  bool Target(const ScriptStep& step, void** target, std::string* why);
  MenuItem* FindMenuItem(const std::string& nameOrText) const;
  std::string ScriptPath(const ScriptStep& step, const std::string& file) const;

  DevHost& host_;
  PluginSession& session_;
  HostUi& ui_;
  std::ostream& out_;
  RunnerOptions options_;
  const std::vector<ScriptStep>* steps_ = nullptr;
  size_t next_ = 0;
  Mark last_;
  bool quit_ = false;
  bool running_ = false;  // started and not shut down
  int passed_ = 0;
  int failed_ = 0;
  std::vector<std::string> snapshots_;
};
