#include "devhost/validate/validate.h"

#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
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

namespace {

// In the child: runs one test and leaves its verdict in the progress file.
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
  progress.Result(harness.status(), harness.failedSession(), harness.kind(),
                  harness.reason());
  return 0;
}

// Where the child was when it stopped.
std::string Where(const ProgressReport& report) {
  if (report.sessions == 0) return "before its first session";
  std::string where = "in session " + std::to_string(report.lastSession) +
                      " (" + report.lastDescription + ")";
  if (!report.lastStep.empty()) where += ", at " + report.lastStep;
  return where;
}

// A child after a crash starts with no findings seen: of the reproducers
// its children kept, those that show a finding no earlier one showed.
void KeepNew(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& kept,
    std::vector<std::string>* facts, std::vector<std::string>* paths) {
  for (const auto& [path, shows] : kept)
    if (NoteNewFacts(shows, facts)) paths->push_back(path);
}

struct ChildRun {
  ChildOutcome outcome;
  ProgressReport report;
};

// Runs test `test` in a child that skips the sessions up to `after`.
ChildRun RunChild(const ValidationTest& test, const ValidateOptions& options,
                  const std::string& self, long after) {
  std::string progress = TemporaryFile(test.name);
  remove(progress.c_str());
  std::vector<std::string> args = {
      self,           "validate",
      "--child",      test.name,
      "--progress",   progress,
      "--seed",       std::to_string(options.seed),
      "--strictness", std::to_string(options.strictness)};
  if (options.session) {
    args.push_back("--session");
    args.push_back(std::to_string(options.session));
  }
  if (after) {
    args.push_back("--after");
    args.push_back(std::to_string(after));
  }
  if (options.hostile) args.push_back("--hostile");
  if (!options.reproducers.empty()) {
    args.push_back("--reproducers");
    args.push_back(options.reproducers);
  }
  args.push_back(options.plugin);
  ChildRun run;
  run.outcome = RunChildProcess(args, options.timeoutSeconds);
  run.report = ReadProgress(progress);
  remove(progress.c_str());
  return run;
}

bool Crashed(const ChildRun& run) {
  return run.outcome.kind == ChildOutcome::kKilledBySignal ||
         (run.outcome.kind == ChildOutcome::kExited &&
          (!run.report.finished || run.outcome.code != 0));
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

// A crash ends the child, not the test: the sessions after the one that
// crashed run in a fresh child, so one crash hides no later finding.
constexpr int kMostChildren = 64;

TestResult RunOne(const ValidationTest& test, const ValidateOptions& options,
                  const std::string& self) {
  TestResult result;
  result.name = test.name;
  result.description = test.description;
  auto start = std::chrono::steady_clock::now();
  ChildRun first = RunChild(test, options, self, 0);
  const ProgressReport& report = first.report;
  const ChildOutcome& outcome = first.outcome;
  result.findings = report.findings;
  result.notes = report.notes;
  std::vector<std::string> facts;
  KeepNew(report.reproducers, &facts, &result.reproducers);
  result.sessions = report.sessions;
  result.injected = report.injected;
  result.imbalances = report.imbalances;
  result.coverage = report.coverage;
  long session = report.lastSession;
  // A child that ended early shows where: the message it was in and the
  // calls before, as they were streamed; a verdict shows the calls of the
  // session it names.
  if (outcome.kind == ChildOutcome::kTimedOut || Crashed(first)) {
    result.kind = report.lastHostile.empty() ? "legal" : "hostile";
    result.message = report.lastMessage;
    result.lastCalls = report.lastCalls;
  } else {
    result.kind = report.kind;
    result.lastCalls = report.findingCalls;
  }
  if (outcome.kind == ChildOutcome::kNotStarted) {
    result.status = TestStatus::kFailed;
    result.reason = outcome.detail;
  } else if (outcome.kind == ChildOutcome::kTimedOut) {
    char limit[32];
    snprintf(limit, sizeof limit, "%g", options.timeoutSeconds);
    result.status = TestStatus::kTimedOut;
    result.reason =
        std::string("no end within ") + limit + " s; stopped " + Where(report);
    if (!report.lastHostile.empty())
      result.reason += " after " + report.lastHostile;
    if (!report.finding.empty())
      result.reason += "; before that: " + report.finding;
  } else if (Crashed(first)) {
    result.status = TestStatus::kCrashed;
    result.reason = "ended by " + How(outcome) + " " + Where(report);
    if (!report.lastHostile.empty())
      result.reason += " after " + report.lastHostile;
    if (!report.finding.empty())
      result.reason += "; before that: " + report.finding;
  } else {
    result.status = report.status;
    result.reason = report.reason;
    session = report.failedSession;
  }
  AddStopId(&result, first);
  // The rest of the test after a crash, as often as it crashes again.
  ChildRun last = first;
  std::vector<std::string> crashes;
  std::string after;
  for (int children = 1;
       Crashed(last) && options.session == 0 && last.report.lastSession > 0 &&
       children < kMostChildren;
       ++children) {
    ChildRun next = RunChild(test, options, self, last.report.lastSession);
    const ProgressReport& more = next.report;
    for (const ReportedFinding& f : more.findings)
      if (std::none_of(result.findings.begin(), result.findings.end(),
                       [&](const ReportedFinding& known) {
                         return known.words == f.words;
                       }))
        result.findings.push_back(f);
    for (const ReportedFinding& n : more.notes)
      if (std::none_of(result.notes.begin(), result.notes.end(),
                       [&](const ReportedFinding& known) {
                         return known.subject == n.subject;
                       }))
        result.notes.push_back(n);
    KeepNew(more.reproducers, &facts, &result.reproducers);
    result.sessions += more.sessions;
    result.injected += more.injected;
    result.imbalances += more.imbalances;
    result.coverage.Add(more.coverage);
    AddStopId(&result, next);
    if (Crashed(next))
      crashes.push_back(std::to_string(more.lastSession) +
                        (more.lastHostile.empty() ? " (legal)" : " (hostile)"));
    else if (next.outcome.kind == ChildOutcome::kTimedOut)
      after += "; session " + std::to_string(more.lastSession) + " timed out";
    else if (more.status == TestStatus::kFailed)
      after += "; " + more.reason;
    if (next.outcome.kind == ChildOutcome::kTimedOut) break;
    last = next;
  }
  if (!crashes.empty()) {
    // A few are enough to see that there are more.
    std::string some;
    for (size_t i = 0; i < crashes.size() && i < 3; ++i)
      some += (i ? ", " : "") + crashes[i];
    after = "; sessions that crashed after it: " + some +
            (crashes.size() > 3
                 ? " and " + std::to_string(crashes.size() - 3) + " more"
                 : "") +
            (Crashed(last) ? " (and the rest not run)" : "") + after;
  }
  result.reason += after;
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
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
// validator. The verdict is judged as a child's would be.
TestResult RunInProcess(const ValidationTest& test,
                        const ValidateOptions& options) {
  TestResult result;
  result.name = test.name;
  result.description = test.description;
  std::string progress = TemporaryFile(test.name);
  remove(progress.c_str());
  auto start = std::chrono::steady_clock::now();
  {
    ProgressWriter writer(progress);
    SessionHarness harness(options, writer, std::cout);
    test.run(harness);
    writer.Result(harness.status(), harness.failedSession(), harness.kind(),
                  harness.reason());
  }
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  ProgressReport report = ReadProgress(progress);
  remove(progress.c_str());
  result.findings = report.findings;
  result.notes = report.notes;
  result.sessions = report.sessions;
  result.injected = report.injected;
  result.imbalances = report.imbalances;
  result.coverage = report.coverage;
  result.status = report.status;
  result.reason = report.reason;
  result.kind = report.kind;
  result.lastCalls = report.findingCalls;
  return result;
}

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
  bool loadFailed = false;
  for (const ValidationTest* test : chosen) {
    if (options.inProcess) {
      results.push_back(RunInProcess(*test, options));
      judge(&results.back());
      row(results.back());
      continue;
    }
    TestResult result;
    if (loadFailed) {
      result.name = test->name;
      result.description = test->description;
      result.status = TestStatus::kSkipped;
      result.reason = "the plug-in did not pass the load test";
    } else {
      result = RunOne(*test, options, self);
      loadFailed =
          result.name == "load" && result.status != TestStatus::kPassed;
    }
    judge(&result);
    row(result);
    results.push_back(result);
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
