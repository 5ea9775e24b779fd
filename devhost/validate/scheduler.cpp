#include "devhost/validate/scheduler.h"

#include <stdio.h>

#include <algorithm>
#include <chrono>

#include "devhost/validate/child.h"

namespace {

using Clock = std::chrono::steady_clock;

// A crash or a hang ends the child, not the test: the sessions after the
// one that stopped run in a fresh child, so one stop hides no later finding.
constexpr int kMostChildren = 64;

// Seconds as the child's options read them back.
std::string Number(double seconds) {
  char text[32];
  snprintf(text, sizeof text, "%.17g", seconds);
  return text;
}

double Between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Tests whose many sessions are worth splitting between children with -j.
bool Splits(const ValidationTest& test) {
  static const char* const kLong[] = {"fault_sweep", "withheld_suites",
                                      "random_messages"};
  for (const char* name : kLong)
    if (test.name == std::string(name)) return true;
  return false;
}

void Touch(const std::string& file) {
  if (FILE* f = fopen(file.c_str(), "wb")) fclose(f);
}

class Scheduler {
 public:
  Scheduler(const ValidateOptions& options, const std::string& self)
      : options_(options), self_(self) {}

  size_t Run(const std::vector<const ValidationTest*>& tests,
             const std::function<void(TestRun&)>& done,
             const std::function<bool()>& proceed) {
    runs_.resize(tests.size());
    for (size_t t = 0; t < tests.size(); ++t) {
      runs_[t].test = tests[t];
      int parts =
          !options_.OneSession() && Splits(*tests[t]) ? options_.jobs : 1;
      runs_[t].parts.resize(static_cast<size_t>(parts));
      for (int k = 0; k < parts; ++k)
        waiting_.push_back({t, static_cast<size_t>(k), 0});
    }
    started_.assign(tests.size(), Clock::now());
    begun_.assign(tests.size(), false);
    open_.assign(tests.size(), 0);
    for (const Job& job : waiting_) ++open_[job.test];
    gated_ = proceed != nullptr && !tests.empty();
    size_t reported = 0;
    while (!running_.empty() || (!stopped_ && reported < runs_.size())) {
      Launch();
      bool changed = false;
      for (size_t i = 0; i < running_.size();) {
        changed = Follow(running_[i]) || changed;
        ChildOutcome outcome;
        if (!ChildEnded(&running_[i].child, &outcome)) {
          ++i;
          continue;
        }
        Running ended = running_[i];
        running_.erase(running_.begin() + static_cast<long>(i));
        End(ended, outcome);
        changed = true;
      }
      for (; !stopped_ && reported < runs_.size() && open_[reported] == 0;
           ++reported) {
        done(runs_[reported]);
        if (reported == 0 && gated_) Decide(proceed());
      }
      if (!changed) WaitForChildren(Children(), kChildLookSeconds);
    }
    return reported;
  }

 private:
  struct Job {
    size_t test, part;
    long after;  // the session a crash ended the last child in
  };
  // A child and the jobs it was given, followed through its own file.
  struct Running {
    std::vector<Job> jobs;
    std::vector<std::string> files;  // each job's progress
    std::string log;                 // the child's own
    bool gate = false;               // it waits after its first job
    RunningChild child;
    double launchedWall = 0;
    Clock::time_point launched, lastEnd;
    size_t current = 0;  // the job it runs, or begins next
    bool begun = false;  // the current job has begun
    bool counted = false;
  };

  std::vector<const RunningChild*> Children() const {
    std::vector<const RunningChild*> children;
    for (const Running& r : running_) children.push_back(&r.child);
    return children;
  }

  // Starts children for the jobs waiting, spread over the free slots.
  void Launch() {
    size_t free = static_cast<size_t>(options_.jobs) - running_.size();
    if (stopped_ || free == 0 || waiting_.empty()) return;
    if (gated_) {
      // Before its verdict only the first test runs; its child takes its
      // share of the rest as well and waits for the verdict after it.
      bool gating = std::any_of(running_.begin(), running_.end(),
                                [](const Running& r) { return r.gate; });
      if (gating || waiting_.front().test != 0) return;
      std::vector<Job> batch = {waiting_.front()}, rest;
      for (size_t i = 1; i < waiting_.size(); ++i)
        ((i - 1) % free == 0 ? batch : rest).push_back(waiting_[i]);
      waiting_ = rest;
      Start(batch, true);
      return;
    }
    size_t shares = std::min(free, waiting_.size());
    std::vector<std::vector<Job>> batches(shares);
    for (size_t i = 0; i < waiting_.size(); ++i)
      batches[i % shares].push_back(waiting_[i]);
    waiting_.clear();
    for (const std::vector<Job>& batch : batches) Start(batch, false);
  }

  // The budget is the test's, whatever its children: it counts from the
  // start of its first child, or from when a child already running began
  // it; one resumed after a hang gets what is left of it.
  double Left(size_t test, Clock::time_point now) const {
    return options_.timeoutSeconds - Between(started_[test], now);
  }

  void Begin(size_t test, Clock::time_point now) {
    if (begun_[test]) return;
    begun_[test] = true;
    started_[test] = now;
  }

  void Start(const std::vector<Job>& given, bool gate) {
    auto now = Clock::now();
    std::vector<Job> batch;
    for (const Job& job : given) {
      if (begun_[job.test] && Left(job.test, now) <= 0) {
        Job again;
        Settle(job, {{ChildOutcome::kTimedOut, 0, ""}, {}}, now, &again);
      } else {
        batch.push_back(job);
      }
    }
    if (batch.empty()) return;
    if (gate && batch.front().test != 0) {
      waiting_.insert(waiting_.begin(), batch.begin(), batch.end());
      return;
    }
    Running r;
    r.jobs = batch;
    r.gate = gate;
    r.log = TemporaryFile("child-" + std::to_string(files_++));
    std::vector<std::string> args = {
        self_,          "validate",
        "--progress",   r.log,
        "--seed",       std::to_string(options_.seed),
        "--strictness", std::to_string(options_.strictness)};
    args.insert(args.end(), {"--timeout", Number(options_.timeoutSeconds),
                             "--hang-timeout", Number(options_.hangSeconds)});
    if (options_.OneSession()) {
      args.push_back("--session");
      args.push_back(options_.session ? std::to_string(options_.session)
                                      : options_.sessionName);
    }
    if (options_.hostile) args.push_back("--hostile");
    if (options_.pageHeap) args.push_back("--page-heap");
    if (!options_.reproducers.empty()) {
      args.push_back("--reproducers");
      args.push_back(options_.reproducers);
    }
    if (gate) args.push_back("--gate");
    for (const Job& job : batch) {
      const TestRun& run = runs_[job.test];
      r.files.push_back(TemporaryFile(std::string(run.test->name) + "-" +
                                      std::to_string(job.part) + "-" +
                                      std::to_string(files_++)));
      ChildJob wanted{run.test->name, static_cast<int>(job.part),
                      static_cast<int>(run.parts.size()), job.after,
                      r.files.back()};
      args.push_back("--job");
      args.push_back(JobArgument(wanted));
    }
    args.push_back(options_.plugin);
    Remove(r);
    Begin(batch.front().test, now);
    r.launchedWall = WallClock();
    r.launched = r.lastEnd = Clock::now();
    ChildOutcome outcome;
    if (!StartChildProcess(args, Limit(r), &r.child, &outcome)) {
      Job again;
      std::vector<Job> rest(batch.begin() + 1, batch.end());
      if (Settle(batch.front(), {outcome, {}}, Clock::now(), &again))
        rest.insert(rest.begin(), again);
      waiting_.insert(waiting_.begin(), rest.begin(), rest.end());
      Remove(r);
      return;
    }
    running_.push_back(r);
  }

  // When the child must have left its current job: the job's test's
  // budget, or, for a job whose test has not begun, a budget from the end
  // of the job before (a child wedged between jobs is ended too).
  double Limit(const Running& r) const {
    const Job& job = r.jobs[std::min(r.current, r.jobs.size() - 1)];
    Clock::time_point from = begun_[job.test] ? started_[job.test] : r.lastEnd;
    return Between(r.launched, from) + options_.timeoutSeconds;
  }

  // A time the child read off the wall clock, on this process's clock.
  static Clock::time_point Steady(const Running& r, double wall) {
    auto at = r.launched + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(
                                   std::max(0.0, wall - r.launchedWall)));
    return std::min(at, Clock::now());
  }

  // Reads where the child is; true when a job of it ended.
  bool Follow(Running& r) {
    ChildLog log = ReadChildLog(r.log);
    if (!r.counted && log.started > 0) {
      CountChildStart(std::max(0.0, log.started - r.launchedWall));
      r.counted = true;
    }
    bool changed = false;
    for (;;) {
      if (r.current >= r.jobs.size()) return changed;
      const Job job = r.jobs[r.current];
      if (!r.begun && log.begun.size() > r.current) {
        r.begun = true;
        Begin(job.test, Steady(r, log.begun[r.current]));
      }
      if (log.ended.size() <= r.current) break;
      ChildRun ran{{ChildOutcome::kExited, 0, ""},
                   ReadProgress(r.files[r.current])};
      remove(r.files[r.current].c_str());
      r.lastEnd = Steady(r, log.ended[r.current]);
      ++r.current;
      r.begun = false;
      Job again;
      // A job that ended is never taken up again.
      Settle(job, ran, r.lastEnd, &again);
      changed = true;
    }
    r.child.seconds = Limit(r);
    return changed;
  }

  void End(Running& r, const ChildOutcome& outcome) {
    Follow(r);
    if (!r.counted) CountChildStart(-1);
    std::vector<Job> again;
    if (!stopped_ && r.current < r.jobs.size()) {
      const Job& job = r.jobs[r.current];
      bool killed = outcome.kind == ChildOutcome::kTimedOut;
      // Killed as the job it had just begun would take the one before's
      // budget: the job goes whole to another child, as does one the child
      // died before beginning, after others.
      bool early = killed && Between(r.launched, Clock::now()) < Limit(r);
      if (early || (!r.begun && r.current > 0 && !killed)) {
        again.assign(r.jobs.begin() + static_cast<long>(r.current),
                     r.jobs.end());
      } else {
        ChildRun ran{outcome, r.begun ? ReadProgress(r.files[r.current])
                                      : ProgressReport{}};
        Job resume;
        if (Settle(job, ran, Clock::now(), &resume)) again.push_back(resume);
        again.insert(again.end(),
                     r.jobs.begin() + static_cast<long>(r.current) + 1,
                     r.jobs.end());
      }
    }
    Remove(r);
    waiting_.insert(waiting_.begin(), again.begin(), again.end());
  }

  // Takes the child's run of a job, ended `at`, into its part; true with
  // `resume` when the rest of the part must go on in a fresh child.
  bool Settle(const Job& job, const ChildRun& child, Clock::time_point at,
              Job* resume) {
    TestRun& run = runs_[job.test];
    PartRun& part = run.parts[job.part];
    Begin(job.test, at);
    part.children.push_back(child);
    const ChildRun& last = part.children.back();
    // The rest of the part after a crash or a hang, as often as it stops
    // again; a stop in a session run only for later ones would come again.
    bool stopped = (Crashed(last) || Hung(last)) && !options_.OneSession() &&
                   last.report.lastSession > 0 && !last.report.lastQuiet;
    if (stopped && part.children.size() < static_cast<size_t>(kMostChildren)) {
      *resume = {job.test, job.part, last.report.lastSession};
      return true;
    }
    part.gaveUp = stopped;
    if (--open_[job.test] == 0)
      run.seconds = std::max(0.0, Between(started_[job.test], at));
    return false;
  }

  // The first test's verdict, for the child that waits on it.
  void Decide(bool go) {
    gated_ = false;
    for (Running& r : running_)
      if (r.gate) {
        Touch(GateFile(r.log, go));
        r.lastEnd = Clock::now();
      }
    if (!go) {
      stopped_ = true;
      waiting_.clear();
    }
  }

  static void Remove(const Running& r) {
    for (const std::string& file : r.files) remove(file.c_str());
    for (const std::string& file :
         {r.log, GateFile(r.log, true), GateFile(r.log, false)})
      remove(file.c_str());
  }

  const ValidateOptions& options_;
  std::string self_;
  std::vector<TestRun> runs_;
  std::vector<Job> waiting_;
  std::vector<Running> running_;
  std::vector<Clock::time_point> started_;
  std::vector<bool> begun_;  // the test's budget counts from started_
  std::vector<int> open_;    // parts of each test still running or waiting
  bool gated_ = false;       // the first test's verdict is awaited
  bool stopped_ = false;     // the verdict said no
  long files_ = 0;
};

}  // namespace

size_t RunTests(const std::vector<const ValidationTest*>& tests,
                const ValidateOptions& options, const std::string& self,
                const std::function<void(TestRun&)>& done,
                const std::function<bool()>& proceed) {
  Scheduler scheduler(options, self);
  return scheduler.Run(tests, done, proceed);
}
