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

#include "devhost/core/guarded_heap.h"
#include "devhost/formats/file_path.h"
#include "devhost/validate/child.h"
#include "devhost/validate/children/process.h"
#include "devhost/validate/children/progress.h"
#include "devhost/validate/options.h"
#include "devhost/validate/reports/baseline.h"
#include "devhost/validate/reports/html_report.h"
#include "devhost/validate/reports/junit_report.h"
#include "devhost/validate/reports/report.h"
#include "devhost/validate/scheduler.h"
#include "devhost/validate/session/host_actions.h"
#include "devhost/validate/session/rerun.h"
#include "devhost/validate/tests/catalogue.h"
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

int Refuse(const std::string& error) {
  std::cerr << "quaso-devhost validate: " << error << "\n";
  return 2;
}

// The tests to run, in the catalogue's order: those --only names, or the
// one whose session --session names, or all. False with `error` when a
// name is no test's.
bool ChooseTests(ValidateOptions& options,
                 std::vector<const ValidationTest*>* chosen,
                 std::string* error) {
  // A session's name begins with its test's, which is then the one to run.
  if (!options.sessionName.empty() && options.only.empty()) {
    std::string test =
        options.sessionName.substr(0, options.sessionName.find('/'));
    if (!FindValidationTest(test)) {
      *error = "--session \"" + options.sessionName +
               "\" does not begin with the name of a test (--list shows "
               "them); give the whole name, as the reasons and the "
               "reproducers do, or the test with --only";
      return false;
    }
    options.only.push_back(test);
  }
  for (const std::string& name : options.only) {
    if (!FindValidationTest(name)) {
      *error = "no test \"" + name + "\"; --list shows them";
      return false;
    }
  }
  for (const ValidationTest& test : ValidationTests()) {
    bool wanted = options.only.empty();
    for (const std::string& name : options.only)
      wanted = wanted || name == test.name;
    if (wanted) chosen->push_back(&test);
  }
  return true;
}

bool MakeReproducerFolder(const ValidateOptions& options, std::string* error) {
  if (options.reproducers.empty()) return true;
  std::error_code made;
  std::filesystem::create_directories(FilePath(options.reproducers), made);
  if (!made) return true;
  *error = "cannot make the folder \"" + options.reproducers +
           "\" for --reproducers (" + made.message() +
           "); give one that can be written";
  return false;
}

void PrintHeading(const ValidateOptions& options) {
  std::cout << "validating " << options.plugin << " (seed " << options.seed
            << ", strictness " << options.strictness << ", "
            << (options.hostile ? "legal and hostile host actions, "
                                : "legal host actions only, ");
  if (options.inProcess)
    std::cout << "in this process)\n";
  else
    std::cout << options.timeoutSeconds << " s a test, " << options.hangSeconds
              << " s a call)\n";
}

// A run of the chosen tests: each result judged against the baseline and
// printed as it comes, then the summary and the report files.
class Validation {
 public:
  Validation(const ValidateOptions& options,
             std::vector<BaselineEntry> baseline)
      : options_(options), baseline_(std::move(baseline)) {}

  void Run(const std::vector<const ValidationTest*>& chosen) {
    if (options_.inProcess) {
      Add(RunInProcess(*chosen.front(), options_));
      return;
    }
    // The test that decides whether the others can run at all goes first;
    // the child that runs it waits for the verdict before it goes on.
    bool gate = !chosen.empty() && chosen.front()->decidesTheRest;
    std::function<bool()> passed = [&] {
      return results_.back().status == TestStatus::kPassed;
    };
    size_t ran = RunTests(
        chosen, options_, SelfPath(),
        [&](TestRun& run) { Add(Conclude(run, options_)); },
        gate ? passed : nullptr);
    for (size_t i = ran; i < chosen.size(); ++i) {
      TestResult result;
      result.name = chosen[i]->name;
      result.description = chosen[i]->description;
      result.status = TestStatus::kSkipped;
      result.reason = std::string("the plug-in did not pass the ") +
                      chosen.front()->name + " test";
      Add(result);
    }
  }

  // The summary and the files asked for; the exit code.
  int Finish() {
    PrintSummary(std::cout, results_, CountedChildStarts());
    if (options_.coverage) PrintCoverageTable(std::cout, results_);
    ReportHeader header{options_.plugin,      options_.seed,
                        options_.strictness,  options_.timeoutSeconds,
                        options_.hangSeconds, options_.hostile,
                        options_.baseline,    {},
                        CountedChildStarts()};
    header.jobs = options_.jobs;
    header.only = options_.only;
    // So that the file can shrink as faults are mended.
    for (const BaselineEntry& gone : NoLongerFound(baseline_, results_)) {
      std::cout << "no longer found: " << gone.id << "; remove it from "
                << options_.baseline << " (line " << gone.line << ")\n";
      header.noLongerFound.push_back(gone.id);
    }
    std::string error;
    if (!WriteBaseline(&error) ||
        (!options_.json.empty() &&
         !WriteJsonReport(options_.json, header, results_, &error)) ||
        (!options_.junit.empty() &&
         !WriteJUnitReport(options_.junit, header, results_, &error)) ||
        (!options_.html.empty() &&
         !WriteHtmlReport(options_.html, header, results_, &error)))
      return Refuse(error);
    for (const TestResult& r : results_)
      if (Fails(r.status)) return 1;
    return 0;
  }

 private:
  // Each finding by its id, sorted into known and new by the baseline;
  // then the row.
  void Add(TestResult result) {
    for (const ReportedFinding& f : result.findings)
      AddId(&result, f.kind, f.subject);
    if (!options_.baseline.empty())
      ApplyBaseline(baseline_, options_.baseline, &result);
    PrintRow(std::cout, result);
    for (const std::string& id : result.fresh)
      std::cout << "    new: " << id << " (not in " << options_.baseline
                << ")\n";
    PrintWhere(std::cout, result);
    results_.push_back(std::move(result));
  }

  bool WriteBaseline(std::string* error) {
    if (options_.writeBaseline.empty()) return true;
    std::string text =
        BaselineText(results_, baseline_, options_.plugin, options_.seed);
    if (!WriteReportFile(options_.writeBaseline, text, "baseline", error))
      return false;
    std::cout << "baseline written to " << options_.writeBaseline
              << "; give each finding its reason\n";
    return true;
  }

  const ValidateOptions& options_;
  std::vector<BaselineEntry> baseline_;
  std::vector<TestResult> results_;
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
  // Every block a host of this process hands out; --in-process too.
  GuardedHeap::Get().set_pages(options.pageHeap);
  if (!options.child.empty() || !options.childJobs.empty())
    return RunChild(options);
  if (options.list) {
    for (const ValidationTest& test : ValidationTests())
      std::cout << test.name << "\n    " << test.description << "\n";
    std::cout << "\n" << RulesText();
    return 0;
  }
  std::vector<const ValidationTest*> chosen;
  if (!ChooseTests(options, &chosen, &error) ||
      !MakeReproducerFolder(options, &error))
    return Refuse(error);
  // A baseline that does not read stops the run before any test.
  std::vector<BaselineEntry> baseline;
  if (!options.baseline.empty() &&
      !ReadBaseline(options.baseline, &baseline, &error))
    return Refuse(error);
  PrintHeading(options);
  Validation validation(options, std::move(baseline));
  validation.Run(chosen);
  return validation.Finish();
}
