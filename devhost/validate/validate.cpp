#include "devhost/validate/validate.h"

#include <stdio.h>

#include <chrono>
#include <iostream>

#include "devhost/validate/catalogue.h"
#include "devhost/validate/junit_report.h"
#include "devhost/validate/options.h"
#include "devhost/validate/process.h"
#include "devhost/validate/progress.h"
#include "devhost/validate/report.h"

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
  progress.Result(harness.status(), harness.failedSession(), harness.reason());
  return 0;
}

std::string Quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"'\\$") == std::string::npos)
    return arg;
  return "\"" + arg + "\"";
}

// Where the child was when it stopped.
std::string Where(const ProgressReport& report) {
  if (report.sessions == 0) return "before its first session";
  std::string where = "in session " + std::to_string(report.lastSession) +
                      " (" + report.lastDescription + ")";
  if (!report.lastStep.empty()) where += ", at " + report.lastStep;
  return where;
}

TestResult RunOne(const ValidationTest& test, const ValidateOptions& options,
                  const std::string& self) {
  TestResult result;
  result.name = test.name;
  result.description = test.description;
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
  args.push_back(options.plugin);
  auto start = std::chrono::steady_clock::now();
  ChildOutcome outcome = RunChildProcess(args, options.timeoutSeconds);
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  ProgressReport report = ReadProgress(progress);
  remove(progress.c_str());
  result.breaches = report.breaches;
  result.sessions = report.sessions;
  result.injected = report.injected;
  result.imbalances = report.imbalances;
  long session = report.lastSession;
  if (outcome.kind == ChildOutcome::kNotStarted) {
    result.status = "failed";
    result.reason = outcome.detail;
    return result;
  }
  if (outcome.kind == ChildOutcome::kTimedOut) {
    char limit[32];
    snprintf(limit, sizeof limit, "%g", options.timeoutSeconds);
    result.status = "timed out";
    result.reason =
        std::string("no end within ") + limit + " s; stopped " + Where(report);
    if (!report.finding.empty())
      result.reason += "; before that: " + report.finding;
  } else if (!report.finished || outcome.code != 0) {
    char how[64];
    if (outcome.kind == ChildOutcome::kKilledBySignal)
#ifdef _WIN32
      snprintf(how, sizeof how, "exception 0x%08lX", outcome.code);
#else
      snprintf(how, sizeof how, "signal %lu", outcome.code);
#endif
    else
      snprintf(how, sizeof how, "exit code %lu", outcome.code);
    result.status = "crashed";
    result.reason = std::string("ended by ") + how + " " + Where(report);
    if (!report.finding.empty())
      result.reason += "; before that: " + report.finding;
  } else {
    result.status = report.status;
    result.reason = report.reason;
    session = report.failedSession;
  }
  if (result.status != "passed" && result.status != "skipped")
    result.reproduce =
        Quoted(self) + " validate --only " + test.name + " --seed " +
        std::to_string(options.seed) + " --strictness " +
        std::to_string(options.strictness) +
        (session ? " --session " + std::to_string(session) : "") + " " +
        Quoted(options.plugin);
  return result;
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
    writer.Result(harness.status(), harness.failedSession(), harness.reason());
  }
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  ProgressReport report = ReadProgress(progress);
  remove(progress.c_str());
  result.breaches = report.breaches;
  result.sessions = report.sessions;
  result.injected = report.injected;
  result.imbalances = report.imbalances;
  result.status = report.status;
  result.reason = report.reason;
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
  std::string self = SelfPath();
  std::cout << "validating " << options.plugin << " (seed " << options.seed
            << ", strictness " << options.strictness << ", ";
  if (options.inProcess)
    std::cout << "in this process)\n";
  else
    std::cout << options.timeoutSeconds << " s a test)\n";
  std::vector<TestResult> results;
  bool loadFailed = false;
  for (const ValidationTest* test : chosen) {
    if (options.inProcess) {
      results.push_back(RunInProcess(*test, options));
      PrintRow(std::cout, results.back());
      continue;
    }
    TestResult result;
    if (loadFailed) {
      result.name = test->name;
      result.description = test->description;
      result.status = "skipped";
      result.reason = "the plug-in did not pass the load test";
    } else {
      result = RunOne(*test, options, self);
      loadFailed = result.name == "load" && result.status != "passed";
    }
    PrintRow(std::cout, result);
    results.push_back(result);
  }
  PrintSummary(std::cout, results);
  if (!options.json.empty()) {
    ReportHeader header{options.plugin, options.seed, options.strictness,
                        options.timeoutSeconds};
    if (!WriteJsonReport(options.json, header, results, &error)) {
      std::cerr << "quaso-devhost validate: " << error << "\n";
      return 2;
    }
  }
  if (!options.junit.empty()) {
    ReportHeader header{options.plugin, options.seed, options.strictness,
                        options.timeoutSeconds};
    if (!WriteJUnitReport(options.junit, header, results, &error)) {
      std::cerr << "quaso-devhost validate: " << error << "\n";
      return 2;
    }
  }
  for (const TestResult& r : results)
    if (r.status == "failed" || r.status == "crashed" ||
        r.status == "timed out")
      return 1;
  return 0;
}
