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
#include "devhost/validate/reports/baseline.h"
#include "devhost/validate/tests/catalogue.h"
#include "devhost/validate/child.h"
#include "devhost/validate/session/host_actions.h"
#include "devhost/validate/reports/junit_report.h"
#include "devhost/validate/options.h"
#include "devhost/validate/children/process.h"
#include "devhost/validate/children/progress.h"
#include "devhost/validate/reports/report.h"
#include "devhost/validate/session/rerun.h"
#include "devhost/validate/scheduler.h"
#include "devhost/validate/verdict/test_run.h"

namespace {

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
// stops where the plug-in faults: nothing timed, and a crash ends the
// validator. The verdict is made as from a child.
TestResult RunInProcess(const ValidationTest& test,
                        const ValidateOptions& options) {
  std::string progress = TemporaryFile(test.name);
  remove(progress.c_str());
  auto start = std::chrono::steady_clock::now();
  {
    ProgressWriter writer(progress);
    SessionHarness harness(options, writer, std::cout, test.name);
    test.run(harness);
    harness.End();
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
  if (!options.child.empty() || !options.childJobs.empty())
    return RunChild(options);
  if (options.list) {
    for (const ValidationTest& test : ValidationTests())
      std::cout << test.name << "\n    " << test.description << "\n";
    std::cout << "\n" << RulesText();
    return 0;
  }
  // A session's name begins with its test's, which is then the one to run.
  if (!options.sessionName.empty() && options.only.empty()) {
    std::string test =
        options.sessionName.substr(0, options.sessionName.find('/'));
    if (!FindValidationTest(test)) {
      std::cerr << "quaso-devhost validate: --session \"" << options.sessionName
                << "\" does not begin with the name of a test (--list shows "
                   "them); give the whole name, as the reasons and the "
                   "reproducers do, or the test with --only\n";
      return 2;
    }
    options.only.push_back(test);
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
    std::cout << options.timeoutSeconds << " s a test, " << options.hangSeconds
              << " s a call)\n";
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
    // The load test decides whether the others can run at all; the child
    // that runs it waits for the verdict before it goes on to them.
    bool gate = !chosen.empty() && std::string(chosen.front()->name) == "load";
    std::function<bool()> passed = [&] {
      return results.back().status == TestStatus::kPassed;
    };
    size_t ran =
        RunTests(chosen, options, self, conclude, gate ? passed : nullptr);
    for (size_t i = ran; i < chosen.size(); ++i) {
      TestResult result;
      result.name = chosen[i]->name;
      result.description = chosen[i]->description;
      result.status = TestStatus::kSkipped;
      result.reason = "the plug-in did not pass the load test";
      judge(&result);
      row(result);
      results.push_back(result);
    }
  }
  PrintSummary(std::cout, results, CountedChildStarts());
  if (options.coverage) PrintCoverageTable(std::cout, results);
  ReportHeader header{options.plugin,      options.seed,
                      options.strictness,  options.timeoutSeconds,
                      options.hangSeconds, options.hostile,
                      options.baseline,    {},
                      CountedChildStarts()};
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
