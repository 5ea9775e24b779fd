#include "devhost/validate/validate.h"

#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <system_error>

#include "devhost/formats/file_path.h"
#include "devhost/validate/baseline.h"
#include "devhost/validate/catalogue.h"
#include "devhost/validate/host_actions.h"
#include "devhost/validate/junit_report.h"
#include "devhost/validate/options.h"
#include "devhost/validate/process.h"
#include "devhost/validate/progress.h"
#include "devhost/validate/report.h"
#include "devhost/validate/rerun.h"
#include "devhost/validate/shrink.h"
#include "devhost/validate/verdict.h"

namespace {

// In the child: runs one test (or its part) and streams every session to
// the progress file; the validator makes the verdict.
int RunChildTest(const ValidateOptions& options) {
  const ValidationTest* test = FindValidationTest(options.child);
  if (!test) {
    std::cerr << "quaso-devhost validate: no test \"" << options.child
              << "\"\n";
    return 2;
  }
  ProgressWriter progress(options.progress);
  SessionHarness harness(options, progress, std::cout);
  test->run(harness);
  progress.Finished();
  return 0;
}

// One child's run: how it ended and what it reported.
struct ChildRun {
  ChildOutcome outcome;
  ProgressReport report;
};

// The sessions of a test that one child runs (all of them, or with -j N
// every Nth of a long test), and the children that take them up again
// after a crash.
struct PartRun {
  int part = 0;
  std::vector<ChildRun> children;
  bool gaveUp = false;  // it crashed more often than children are started
};

struct TestRun {
  const ValidationTest* test = nullptr;
  std::vector<PartRun> parts;
  double seconds = 0;
};

// Where the child was when it stopped.
std::string Where(const ProgressReport& report) {
  if (report.lastSession == 0) return "before its first session";
  std::string where = "in session " + std::to_string(report.lastSession) +
                      " (" + report.lastDescription + ")";
  if (!report.lastStep.empty()) where += ", at " + report.lastStep;
  return where;
}

bool Crashed(const ChildRun& run) {
  return run.outcome.kind == ChildOutcome::kKilledBySignal ||
         (run.outcome.kind == ChildOutcome::kExited &&
          (!run.report.finished || run.outcome.code != 0));
}

bool Stopped(const ChildRun& run) {
  return run.outcome.kind == ChildOutcome::kTimedOut || Crashed(run);
}

std::string How(const ChildOutcome& outcome) {
  char how[64];
  if (outcome.kind == ChildOutcome::kKilledBySignal)
#ifdef _WIN32
    snprintf(how, sizeof how, "exception 0x%08lX", outcome.code);
#else
    snprintf(how, sizeof how, "signal %lu", outcome.code);
#endif
  else
    snprintf(how, sizeof how, "exit code %lu", outcome.code);
  return how;
}

void AddId(TestResult* result, const std::string& kind,
           const std::string& subject) {
  std::string id = FindingId(result->name, kind, subject);
  if (std::find(result->ids.begin(), result->ids.end(), id) ==
      result->ids.end())
    result->ids.push_back(id);
}

// A crash or a hang is a finding too, known by the message it happened in.
void AddStopId(TestResult* result, const ChildRun& run) {
  if (run.outcome.kind == ChildOutcome::kTimedOut)
    AddId(result, kHangKind, StopSubject(run.report.lastMessage));
  else if (Crashed(run))
    AddId(result, kCrashKind, StopSubject(run.report.lastMessage));
}

// The verdict of the sessions numbered within [from, to], with the test's
// own verdicts (a load that failed, a test that cannot apply) in their
// place among them.
Verdict Judge(const std::vector<const SessionOutcome*>& sessions,
              const std::vector<TestEvent>& events, long from, long to) {
  Verdict verdict;
  size_t next = 0;
  auto events_until = [&](long number) {
    for (; next < events.size() && events[next].sessions < number; ++next)
      if (events[next].skip)
        verdict.Skip(events[next].reason);
      else
        verdict.Fail(events[next].reason);
  };
  for (const SessionOutcome* s : sessions) {
    events_until(s->number);
    if (s->number >= from && s->number <= to && s->ended) verdict.Add(*s);
  }
  events_until(LONG_MAX);
  return verdict;
}

// A test's result from what its children reported: each session once, in
// order of number, whichever child (part, or resumption after a crash) ran
// it; so a run side by side comes to what a serial run comes to. A hang
// ends the test as it ends a serial run: sessions after it do not count.
TestResult Conclude(const TestRun& run, const ValidateOptions& options) {
  const ValidationTest& test = *run.test;
  TestResult result;
  result.name = test.name;
  result.description = test.description;
  result.seconds = run.seconds;
  std::map<long, const SessionOutcome*> byNumber;
  std::vector<const ChildRun*> stops;
  const ChildRun* notStarted = nullptr;
  const std::vector<TestEvent>* events = nullptr;
  bool gaveUp = false;
  for (const PartRun& part : run.parts) {
    gaveUp = gaveUp || part.gaveUp;
    for (const ChildRun& child : part.children) {
      if (child.outcome.kind == ChildOutcome::kNotStarted && !notStarted)
        notStarted = &child;
      if (!events && child.report.finished) events = &child.report.events;
      for (const SessionOutcome& s : child.report.outcomes)
        if (!s.quiet) byNumber.emplace(s.number, &s);
      // A child that dies in a session run for later ones dies where the
      // child whose part it is died.
      if (Stopped(child) && !child.report.lastQuiet) stops.push_back(&child);
    }
  }
  std::sort(stops.begin(), stops.end(),
            [](const ChildRun* a, const ChildRun* b) {
              return a->report.lastSession < b->report.lastSession;
            });
  long cut = LONG_MAX;
  for (const ChildRun* stop : stops)
    if (stop->outcome.kind == ChildOutcome::kTimedOut)
      cut = std::min(cut, stop->report.lastSession);
  stops.erase(std::remove_if(stops.begin(), stops.end(),
                             [&](const ChildRun* stop) {
                               return stop->report.lastSession > cut;
                             }),
              stops.end());
  std::vector<const SessionOutcome*> sessions;
  for (const auto& [number, s] : byNumber)
    if (number <= cut) sessions.push_back(s);
  // Events come alike from every child that finished; one that did not may
  // still have written them.
  std::vector<TestEvent> none;
  if (!events)
    for (const PartRun& part : run.parts)
      for (const ChildRun& child : part.children)
        if (!events && !child.report.events.empty())
          events = &child.report.events;
  if (!events) events = &none;
  Verdict all = Judge(sessions, *events, 0, LONG_MAX);
  result.findings = all.findings();
  result.reproducers = all.kept();
  for (const std::string& path : all.spare()) remove(path.c_str());
  for (const auto& [number, s] : byNumber)
    if (number > cut && !s->reproducer.empty()) remove(s->reproducer.c_str());
  for (const SessionOutcome* s : sessions) {
    for (const ReportedFinding& n : s->notes)
      if (std::none_of(result.notes.begin(), result.notes.end(),
                       [&](const ReportedFinding& known) {
                         return known.kind == n.kind &&
                                known.subject == n.subject;
                       }))
        result.notes.push_back(n);
    result.injected += s->injected;
    result.imbalances += s->imbalanced;
    result.coverage.Add(s->coverage);
  }
  result.sessions = static_cast<long>(sessions.size());
  long session = 0;
  if (notStarted) {
    result.status = TestStatus::kFailed;
    result.reason = notStarted->outcome.detail;
  } else if (stops.empty()) {
    result.status = all.status();
    result.reason = all.reason();
    result.kind = all.kind();
    result.lastCalls = all.calls();
    session = all.failedSession();
  } else {
    const ChildRun& first = *stops.front();
    const ProgressReport& report = first.report;
    session = report.lastSession;
    result.kind = report.lastHostile.empty() ? "legal" : "hostile";
    result.message = report.lastMessage;
    result.lastCalls = report.lastCalls;
    if (first.outcome.kind == ChildOutcome::kTimedOut) {
      char limit[32];
      snprintf(limit, sizeof limit, "%g", options.timeoutSeconds);
      result.status = TestStatus::kTimedOut;
      result.reason = std::string("no end within ") + limit + " s; stopped " +
                      Where(report);
    } else {
      result.status = TestStatus::kCrashed;
      result.reason = "ended by " + How(first.outcome) + " " + Where(report);
    }
    if (!report.lastHostile.empty())
      result.reason += " after " + report.lastHostile;
    Verdict before = Judge(sessions, *events, 0, session - 1);
    if (before.status() == TestStatus::kFailed)
      result.reason += "; before that: " + before.reason();
    // A few of the crashes after it are enough to see that there are more.
    std::vector<std::string> crashes;
    std::string timedOut;
    for (size_t i = 1; i < stops.size(); ++i) {
      const ProgressReport& more = stops[i]->report;
      if (stops[i]->outcome.kind == ChildOutcome::kTimedOut)
        timedOut =
            "; session " + std::to_string(more.lastSession) + " timed out";
      else
        crashes.push_back(
            std::to_string(more.lastSession) +
            (more.lastHostile.empty() ? " (legal)" : " (hostile)"));
    }
    if (!crashes.empty()) {
      std::string some;
      for (size_t i = 0; i < crashes.size() && i < 3; ++i)
        some += (i ? ", " : "") + crashes[i];
      result.reason +=
          "; sessions that crashed after it: " + some +
          (crashes.size() > 3
               ? " and " + std::to_string(crashes.size() - 3) + " more"
               : "") +
          (gaveUp ? " (and the rest not run)" : "");
    }
    result.reason += timedOut;
    Verdict after = Judge(sessions, {}, session + 1, LONG_MAX);
    if (after.status() == TestStatus::kFailed)
      result.reason += "; " + after.reason();
  }
  for (const ChildRun* stop : stops) AddStopId(&result, *stop);
  if (!options.reproducers.empty() && session) {
    std::string path = ReproducerPath(options.reproducers, test.name, session);
    if (FILE* f = fopen(path.c_str(), "r")) {
      fclose(f);
      result.reproducer = path;
    }
  }
  if (Fails(result.status))
    result.reproduce = RerunCommand(options, test.name, session);
  ShrinkReproducers(options, &result);
  return result;
}

// Under a row that did not pass: the message the plug-in was handling and
// the host calls before, as the trace writes them.
void PrintWhere(std::ostream& out, const TestResult& r) {
  if (!Fails(r.status)) return;
  if (!r.kind.empty()) out << "    found by a " << r.kind << " session\n";
  if (!r.reproducer.empty())
    out << "    reproducer: " << r.reproducer << " (its header says how to "
        << "replay it)\n";
  if (r.reproducers.size() > 1)
    out << "    " << r.reproducers.size() - 1
        << " more reproducer(s), one for each other finding, beside it\n";
  if (!r.message.empty()) out << "    handling: " << r.message << "\n";
  if (!r.lastCalls.empty()) {
    out << "    last host calls:\n";
    for (const std::string& line : r.lastCalls) out << "      " << line << "\n";
  }
  out.flush();
}

// Runs the one test given with --only in this process, so that a debugger
// stops where the plug-in faults: no time limit, and a crash ends the
// validator. The verdict is made as from a child.
TestResult RunInProcess(const ValidationTest& test,
                        const ValidateOptions& options) {
  std::string progress = TemporaryFile(test.name);
  remove(progress.c_str());
  auto start = std::chrono::steady_clock::now();
  {
    ProgressWriter writer(progress);
    SessionHarness harness(options, writer, std::cout);
    test.run(harness);
    writer.Finished();
  }
  TestRun run;
  run.test = &test;
  run.parts.resize(1);
  run.parts[0].children.push_back(
      {{ChildOutcome::kExited, 0, ""}, ReadProgress(progress)});
  remove(progress.c_str());
  run.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  return Conclude(run, options);
}

// A crash ends the child, not the test: the sessions after the one that
// crashed run in a fresh child, so one crash hides no later finding.
constexpr int kMostChildren = 64;

// Tests whose many sessions are worth splitting between children with -j.
bool Splits(const ValidationTest& test) {
  static const char* const kLong[] = {"fault_sweep", "withheld_suites",
                                      "random_messages"};
  for (const char* name : kLong)
    if (test.name == std::string(name)) return true;
  return false;
}

// Runs the tests' children, up to options.jobs at a time, and hands each
// test to `done` as soon as it and every test before it have ended, so the
// rows come in the order of a serial run.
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
          options_.session == 0 && Splits(*tests[t]) ? options_.jobs : 1;
      runs_[t].parts.resize(static_cast<size_t>(parts));
      for (int k = 0; k < parts; ++k) {
        runs_[t].parts[static_cast<size_t>(k)].part = k;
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
    if (options_.session) {
      args.push_back("--session");
      args.push_back(std::to_string(options_.session));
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
    if (!StartChildProcess(args, options_.timeoutSeconds, &running.child,
                           &outcome)) {
      Ended(job, outcome, progress);
      return;
    }
    running_.push_back(running);
  }

  void Ended(const Job& job, const ChildOutcome& outcome,
             const std::string& progress) {
    TestRun& run = runs_[job.test];
    PartRun& part = run.parts[job.part];
    part.children.push_back({outcome, ReadProgress(progress)});
    remove(progress.c_str());
    const ChildRun& child = part.children.back();
    // The rest of the part after a crash, as often as it crashes again;
    // a crash in a session run only for later ones would come again.
    bool resume = Crashed(child) && options_.session == 0 &&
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

int RunValidate(int argc, char** argv) {
  ValidateOptions options;
  std::string error;
  if (!ParseValidateOptions(argc, argv, &options, &error)) {
    std::cerr << "quaso-devhost validate: " << error << "\n" << ValidateUsage();
    return 2;
  }
  if (options.help) {
    std::cout << ValidateUsage();
    return 0;
  }
  if (!options.child.empty()) return RunChildTest(options);
  if (options.list) {
    for (const ValidationTest& test : ValidationTests())
      std::cout << test.name << "\n    " << test.description << "\n";
    std::cout << "\n" << RulesText();
    return 0;
  }
  std::vector<const ValidationTest*> chosen;
  for (const std::string& name : options.only) {
    if (!FindValidationTest(name)) {
      std::cerr << "quaso-devhost validate: no test \"" << name
                << "\"; --list shows them\n";
      return 2;
    }
  }
  for (const ValidationTest& test : ValidationTests()) {
    bool wanted = options.only.empty();
    for (const std::string& name : options.only)
      wanted = wanted || name == test.name;
    if (wanted) chosen.push_back(&test);
  }
  if (!options.reproducers.empty()) {
    std::error_code made;
    std::filesystem::create_directories(FilePath(options.reproducers), made);
    if (made) {
      std::cerr << "quaso-devhost validate: cannot make the folder \""
                << options.reproducers << "\" for --reproducers ("
                << made.message() << "); give one that can be written\n";
      return 2;
    }
  }
  // A baseline that does not read stops the run before any test.
  std::vector<BaselineEntry> baseline;
  if (!options.baseline.empty() &&
      !ReadBaseline(options.baseline, &baseline, &error)) {
    std::cerr << "quaso-devhost validate: " << error << "\n";
    return 2;
  }
  // Each finding by its id, sorted into known and new by the baseline.
  auto judge = [&](TestResult* r) {
    for (const ReportedFinding& f : r->findings) AddId(r, f.kind, f.subject);
    if (options.baseline.empty()) return;
    ApplyBaseline(baseline, options.baseline, r);
  };
  auto row = [&](const TestResult& r) {
    PrintRow(std::cout, r);
    for (const std::string& id : r.fresh)
      std::cout << "    new: " << id << " (not in " << options.baseline
                << ")\n";
    PrintWhere(std::cout, r);
  };
  std::string self = SelfPath();
  std::cout << "validating " << options.plugin << " (seed " << options.seed
            << ", strictness " << options.strictness << ", "
            << (options.hostile ? "legal and hostile host actions, "
                                : "legal host actions only, ");
  if (options.inProcess)
    std::cout << "in this process)\n";
  else
    std::cout << options.timeoutSeconds << " s a test)\n";
  std::vector<TestResult> results;
  auto conclude = [&](TestRun& run) {
    results.push_back(Conclude(run, options));
    judge(&results.back());
    row(results.back());
  };
  if (options.inProcess) {
    results.push_back(RunInProcess(*chosen.front(), options));
    judge(&results.back());
    row(results.back());
  } else {
    // The load test decides whether the others can run at all.
    Scheduler scheduler(options, self);
    auto rest = chosen.begin();
    if (rest != chosen.end() && std::string((*rest)->name) == "load")
      scheduler.Run({*rest++}, conclude);
    if (!results.empty() && results.back().status != TestStatus::kPassed) {
      for (; rest != chosen.end(); ++rest) {
        TestResult result;
        result.name = (*rest)->name;
        result.description = (*rest)->description;
        result.status = TestStatus::kSkipped;
        result.reason = "the plug-in did not pass the load test";
        judge(&result);
        row(result);
        results.push_back(result);
      }
    } else {
      Scheduler others(options, self);
      others.Run({rest, chosen.end()}, conclude);
    }
  }
  PrintSummary(std::cout, results);
  if (options.coverage) PrintCoverageTable(std::cout, results);
  ReportHeader header{options.plugin,
                      options.seed,
                      options.strictness,
                      options.timeoutSeconds,
                      options.hostile,
                      options.baseline,
                      {}};
  // So that the file can shrink as faults are mended.
  for (const BaselineEntry& gone : NoLongerFound(baseline, results)) {
    std::cout << "no longer found: " << gone.id << "; remove it from "
              << options.baseline << " (line " << gone.line << ")\n";
    header.noLongerFound.push_back(gone.id);
  }
  if (!options.writeBaseline.empty()) {
    std::string text =
        BaselineText(results, baseline, options.plugin, options.seed);
    if (!WriteReportFile(options.writeBaseline, text, "baseline", &error)) {
      std::cerr << "quaso-devhost validate: " << error << "\n";
      return 2;
    }
    std::cout << "baseline written to " << options.writeBaseline
              << "; give each finding its reason\n";
  }
  if (!options.json.empty()) {
    if (!WriteJsonReport(options.json, header, results, &error)) {
      std::cerr << "quaso-devhost validate: " << error << "\n";
      return 2;
    }
  }
  if (!options.junit.empty()) {
    if (!WriteJUnitReport(options.junit, header, results, &error)) {
      std::cerr << "quaso-devhost validate: " << error << "\n";
      return 2;
    }
  }
  for (const TestResult& r : results)
    if (Fails(r.status)) return 1;
  return 0;
}
