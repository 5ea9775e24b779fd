#include "devhost/validate/shrink_child.h"

#include <stdlib.h>

#include <iostream>

#include "devhost/core/host.h"
#include "devhost/plugin_file/session.h"
#include "devhost/script/runner.h"
#include "devhost/validate/baseline.h"
#include "devhost/validate/session_harness.h"
#include "devhost/validate/shrink_batch.h"
#include "devhost/validate/shrink_legality.h"
#include "devhost/validate/shrink_script.h"
#include "devhost/validate/watchdog.h"
#include "host/names.h"
#ifdef _WIN32
#include "devhost/ui/win32/win32_ui.h"
#else
#include "devhost/ui/headless_ui.h"
#endif

namespace {

ShrinkFact Fact(const Finding& f) {
  return {FindingKindName(f.kind), f.subject, f.text};
}

// One candidate replayed as the replay command runs a script: a fresh host,
// preferences in memory, the windows of this build. The balance is judged
// where the script's last expectations look, after its last step; the
// host's complaints once it has quit, where the replay prints them.
std::vector<ShrinkFact> Replay(const std::vector<ScriptStep>& steps,
                               const std::string& plugin, size_t candidate,
                               CandidateWriter& out, ActionJudge* judge) {
  DevHost host;
  // A hang is what it is in the validator: one call that does not come back.
  host.pluginRunning = [candidate](bool running) {
    if (running)
      WatchCall(static_cast<long>(candidate));
    else
      StopWatching();
  };
  PluginSession session(host, plugin);
  if (!session.Load()) return {{"problem", plugin, session.error()}};
  std::ostream nowhere(nullptr);
#ifdef _WIN32
  Win32Ui ui(host, session, nowhere);
#else
  HeadlessUi ui(host, session);
#endif
  ui.Loaded();
  // As the validator's session: settled until started, then by the answer
  // of the last shut-down.
  bool settled = true;
  const std::string startup =
      RenderArgsNow(kCallerSpInterface, kSelectorStartup);
  const std::string shutdown =
      RenderArgsNow(kCallerSpInterface, kSelectorShutdown);
  host.watcher = [&](size_t, const TraceEntry& entry, bool ended) {
    if (!entry.message) return;
    if (!ended) {
      TraceEntry begun = entry;
      begun.result.clear();
      begun.fault = false;
      out.MessageBegun(StopSubject(begun.Line()));
      judge->Message(entry.arguments);
      return;
    }
    out.MessageEnded();
    if (entry.arguments == startup) settled = false;
    if (entry.arguments == shutdown) settled = entry.result == RenderCode(0);
  };
  RunnerOptions options;
  options.printTrace = false;
#ifndef _WIN32
  options.skipWindowSteps = true;
#endif
  std::vector<Finding> balance;
  options.afterSteps = [&] {
    if (settled) balance = BalanceFindings(host);
  };
  {
    ScriptRunner runner(host, session, ui, nowhere, options);
    runner.Run(steps);
  }
  host.watcher = nullptr;
  std::vector<ShrinkFact> facts;
  for (const Finding& f : DisciplineFindings(host)) facts.push_back(Fact(f));
  for (const Finding& f : balance) facts.push_back(Fact(f));
  return facts;
}

}  // namespace

int RunReplayChild(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "quaso-devhost " << kReplayChildCommand
              << ": the validator runs this itself (BATCH PROGRESS PLUGIN "
                 "FROM); use \"validate --shrink\"\n";
    return 2;
  }
  CandidateBatch batch;
  ReproducerScript script;
  std::string error;
  if (!ReadCandidateBatch(argv[1], &batch, &error) ||
      !ReadReproducer(batch.script, &script, &error)) {
    std::cerr << "quaso-devhost " << kReplayChildCommand << ": " << error
              << "\n";
    return 2;
  }
  CandidateWriter out(argv[2]);
  if (!out.open()) {
    std::cerr << "quaso-devhost " << kReplayChildCommand << ": cannot write \""
              << argv[2] << "\"\n";
    return 2;
  }
  StartWatchdog(batch.seconds, out.file(), HangLine);
  for (size_t i = strtoul(argv[4], nullptr, 10); i < batch.candidates.size();
       ++i) {
    out.Begin(i);
    ActionJudge judge;
    std::vector<ShrinkFact> facts = Replay(
        CandidateSteps(script, batch.candidates[i]), argv[3], i, out, &judge);
    bool shows = false;
    for (const ShrinkFact& f : facts) {
      out.Fact(f);
      shows = shows || f.Key() == batch.target;
    }
    if (!judge.hostile().empty()) out.Hostile(judge.hostile());
    shows = shows && (!batch.legalOnly || judge.hostile().empty());
    out.End(i);
    if (shows) break;
  }
  return 0;
}
