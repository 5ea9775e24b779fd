#include "devhost/validate/scheduler.h"

#include <stdio.h>

#include <chrono>

namespace {

// A crash or a hang ends the child, not the test: the sessions after the
// one that stopped run in a fresh child, so one stop hides no later finding.
constexpr int kMostChildren = 64;

// Seconds as the child's options read them back.
std::string Number(double seconds) {
  char text[32];
  snprintf(text, sizeof text, "%.17g", seconds);
  return text;
}

// Tests whose many sessions are worth splitting between children with -j.
bool Splits(const ValidationTest& test) {
  static const char* const kLong[] = {"fault_sweep", "withheld_suites",
                                      "random_messages"};
  for (const char* name : kLong)
    if (test.name == std::string(name)) return true;
  return false;
}

class Scheduler {
 public:
  Scheduler(const ValidateOptions& options, const std::string& self)
      : options_(options), self_(self) {}

  void Run(const std::vector<const ValidationTest*>& tests,
           const std::function<void(TestRun&)>& done) {
    runs_.resize(tests.size());
    for (size_t t = 0; t < tests.size(); ++t) {
      runs_[t].test = tests[t];
      int parts =
          !options_.OneSession() && Splits(*tests[t]) ? options_.jobs : 1;
      runs_[t].parts.resize(static_cast<size_t>(parts));
      for (int k = 0; k < parts; ++k) {
        waiting_.push_back({t, static_cast<size_t>(k), 0});
      }
    }
    started_.assign(tests.size(), std::chrono::steady_clock::now());
    open_.assign(tests.size(), 0);
    for (const Job& job : waiting_) ++open_[job.test];
    size_t reported = 0;
    auto poll_start = std::chrono::steady_clock::now();
    while (reported < runs_.size()) {
      while (!waiting_.empty() &&
             running_.size() < static_cast<size_t>(options_.jobs)) {
        Start(waiting_.front());
        waiting_.erase(waiting_.begin());
      }
      bool changed = false;
      for (size_t i = 0; i < running_.size();) {
        ChildOutcome outcome;
        if (!ChildEnded(&running_[i].child, &outcome)) {
          ++i;
          continue;
        }
        Job job = running_[i].job;
        std::string progress = running_[i].progress;
        running_.erase(running_.begin() + static_cast<long>(i));
        Ended(job, outcome, progress);
        changed = true;
      }
      for (; reported < runs_.size() && open_[reported] == 0; ++reported)
        done(runs_[reported]);
      if (!changed) {
        double waited = std::chrono::duration<double>(
                            std::chrono::steady_clock::now() - poll_start)
                            .count();
        PauseForChildren(waited);
      } else {
        poll_start = std::chrono::steady_clock::now();
      }
    }
  }

 private:
  struct Job {
    size_t test, part;
    long after;  // the session a crash ended the last child in
  };
  struct Running {
    Job job;
    RunningChild child;
    std::string progress;
  };

  void Start(const Job& job) {
    TestRun& run = runs_[job.test];
    const ValidationTest& test = *run.test;
    PartRun& part = run.parts[job.part];
    if (part.children.empty() && job.part == 0)
      started_[job.test] = std::chrono::steady_clock::now();
    // The budget is the test's, whatever its children: one resumed after a
    // hang gets what is left of it.
    double left = options_.timeoutSeconds -
                  std::chrono::duration<double>(
                      std::chrono::steady_clock::now() - started_[job.test])
                      .count();
    if (left <= 0) {
      Ended(job, {ChildOutcome::kTimedOut, 0, ""}, "");
      return;
    }
    std::string progress =
        TemporaryFile(std::string(test.name) + "-" + std::to_string(job.part) +
                      "-" + std::to_string(part.children.size()));
    remove(progress.c_str());
    std::vector<std::string> args = {
        self_,          "validate",
        "--child",      test.name,
        "--progress",   progress,
        "--seed",       std::to_string(options_.seed),
        "--strictness", std::to_string(options_.strictness)};
    args.insert(args.end(), {"--timeout", Number(options_.timeoutSeconds),
                             "--hang-timeout", Number(options_.hangSeconds)});
    if (options_.OneSession()) {
      args.push_back("--session");
      args.push_back(options_.session ? std::to_string(options_.session)
                                      : options_.sessionName);
    }
    if (job.after) {
      args.push_back("--after");
      args.push_back(std::to_string(job.after));
    }
    if (run.parts.size() > 1) {
      args.push_back("--part");
      args.push_back(std::to_string(job.part) + "/" +
                     std::to_string(run.parts.size()));
    }
    if (options_.hostile) args.push_back("--hostile");
    if (!options_.reproducers.empty()) {
      args.push_back("--reproducers");
      args.push_back(options_.reproducers);
    }
    args.push_back(options_.plugin);
    Running running{job, {}, progress};
    ChildOutcome outcome;
    if (!StartChildProcess(args, left, &running.child, &outcome)) {
      Ended(job, outcome, progress);
      return;
    }
    running_.push_back(running);
  }

  void Ended(const Job& job, const ChildOutcome& outcome,
             const std::string& progress) {
    TestRun& run = runs_[job.test];
    PartRun& part = run.parts[job.part];
    part.children.push_back({outcome, progress.empty()
                                          ? ProgressReport{}
                                          : ReadProgress(progress)});
    if (!progress.empty()) remove(progress.c_str());
    const ChildRun& child = part.children.back();
    // The rest of the part after a crash or a hang, as often as it stops
    // again; a stop in a session run only for later ones would come again.
    bool resume = (Crashed(child) || Hung(child)) && !options_.OneSession() &&
                  child.report.lastSession > 0 && !child.report.lastQuiet;
    if (resume && part.children.size() < static_cast<size_t>(kMostChildren)) {
      waiting_.insert(waiting_.begin(),
                      {job.test, job.part, child.report.lastSession});
      return;
    }
    part.gaveUp = resume;
    if (--open_[job.test] == 0)
      run.seconds = std::chrono::duration<double>(
                        std::chrono::steady_clock::now() - started_[job.test])
                        .count();
  }

  const ValidateOptions& options_;
  std::string self_;
  std::vector<TestRun> runs_;
  std::vector<Job> waiting_;
  std::vector<Running> running_;
  std::vector<std::chrono::steady_clock::time_point> started_;
  std::vector<int> open_;  // parts of each test still running or waiting
};

}  // namespace

void RunTests(const std::vector<const ValidationTest*>& tests,
              const ValidateOptions& options, const std::string& self,
              const std::function<void(TestRun&)>& done) {
  Scheduler scheduler(options, self);
  scheduler.Run(tests, done);
}
