#include "devhost/validate/shrink/shrink_child.h"

#include <stdio.h>

#include <chrono>
#include <iostream>
#include <map>

#include "devhost/core/host.h"
#include "devhost/plugin_file/session.h"
#include "devhost/script/runner.h"
#include "devhost/validate/children/process.h"
#include "devhost/validate/children/watchdog.h"
#include "devhost/validate/reports/baseline.h"
#include "devhost/validate/session/session_harness.h"
#include "devhost/validate/shrink/shrink_batch.h"
#include "devhost/validate/shrink/shrink_legality.h"
#include "devhost/validate/shrink/shrink_script.h"
#include "devhost/validate/shrink/shrink_target.h"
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
std::vector<ShrinkFact> ReplayCandidate(const std::vector<ScriptStep>& steps,
                                        const std::string& plugin,
                                        size_t candidate, CandidateWriter& out,
                                        ActionJudge* judge) {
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
  ui.set_pauses(false);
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

// Replays the candidates of one child in turn, each reported as it goes
// and numbered in the order replayed; the watchdog names the number.
class CandidateReplayer {
 public:
  CandidateReplayer(const ReproducerScript& script, const std::string& plugin,
                    CandidateWriter& out)
      : script_(script), plugin_(plugin), out_(out) {}

  CandidateOutcome Replay(const Candidate& steps) {
    size_t number = next_++;
    out_.Begin(number, steps);
    ActionJudge judge;
    CandidateOutcome outcome;
    outcome.kind = CandidateOutcome::kReplayed;
    for (const ShrinkFact& f : ReplayCandidate(CandidateSteps(script_, steps),
                                               plugin_, number, out_, &judge)) {
      out_.Fact(f);
      outcome.facts.push_back(AsWritten(f));
    }
    if (!judge.hostile().empty()) {
      out_.Hostile(judge.hostile());
      outcome.hostile = judge.hostile();
    }
    out_.End(number);
    return outcome;
  }

 private:
  const ReproducerScript& script_;
  std::string plugin_;
  CandidateWriter& out_;
  size_t next_ = 0;
};

bool Exists(const std::string& file) {
  FILE* in = fopen(file.c_str(), "rb");
  if (in) fclose(in);
  return in != nullptr;
}

// A child started ahead of need gets its windows ready, then waits for its
// batch; false when none came (the validator had no more to shrink).
bool AwaitBatch(const std::string& batch) {
  if (Exists(batch)) return true;
#ifdef _WIN32
  PrepareWindows();
#endif
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (Exists(batch)) return true;
    double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    if (waited > kReplayChildWaitSeconds) return false;
    PauseForFile(waited);
  }
}

}  // namespace

int RunReplayChild(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "quaso-devhost " << kReplayChildCommand
              << ": the validator runs this itself (BATCH PROGRESS PLUGIN); "
                 "use \"validate --shrink\"\n";
    return 2;
  }
  if (!AwaitBatch(argv[1])) return 0;
  ShrinkBatch batch;
  ReproducerScript script;
  std::string error;
  if (!ReadShrinkBatch(argv[1], &batch, &error) ||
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
  CandidateReplayer replayer(script, argv[3], out);
  Candidate all;
  for (size_t i = 0; i < script.body.size(); ++i) all.push_back(i);
  std::map<Candidate, CandidateOutcome> known;
  for (const Answered& a : batch.answered) known[a.steps] = a.outcome;
  auto whole = known.find(all);
  CandidateOutcome full =
      whole != known.end() ? whole->second : replayer.Replay(all);
  ShrinkTarget target;
  // The validator says why a script that shows nothing cannot be shrunk.
  if (!ChooseTarget(full, script, batch.seen, &target)) return 0;
  Answers answers;
  for (const auto& [steps, outcome] : known)
    answers[steps] = ShowsTarget(outcome, target);
  Candidate kept = Ddmin(
      all,
      [&](const std::vector<Candidate>& round) {
        for (size_t i = 0; i < round.size(); ++i) {
          // Never replayed: it shows nothing whatever it finds.
          if (target.legalOnly &&
              !HostileSteps(CandidateSteps(script, round[i])).empty())
            continue;
          if (ShowsTarget(replayer.Replay(round[i]), target)) return i;
        }
        return round.size();
      },
      answers);
  out.Kept(kept);
  return 0;
}
