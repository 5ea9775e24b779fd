/*
 * Builds the validator's reports from a list of TestResult. PrintRow writes each test's line as it
 * ends, PrintSummary adds the totals and child starts, and PrintCoverageTable adds the coverage
 * maps. WriteJsonReport renders the header, every result and the run's totals into one JSON text
 * and hands it to WriteReportFile. Sum tallies the counts and statuses for both the summary and
 * the JSON, and Reached merges every test's coverage into the run's map.
 */
#include "devhost/validate/reports/report.h"

#include <stdio.h>

#include <nlohmann/json.hpp>

#include "devhost/validate/coverage/coverage_json.h"

namespace {

// The words of each kind of breach, for a person.
nlohmann::json Breaches(const std::vector<ReportedFinding>& findings) {
  // Starting from an explicit array makes an empty list dump as [] rather than null; the helpers
  // below do the same.
  nlohmann::json out = nlohmann::json::array();
  for (const ReportedFinding& f : findings) out.push_back(f.words);
  return out;
}

// Each breach as its kind and subject, for tools that sort and compare.
nlohmann::json Findings(const std::vector<ReportedFinding>& findings) {
  nlohmann::json out = nlohmann::json::array();
  for (const ReportedFinding& f : findings)
    out.push_back({{"kind", f.kind},
                   {"subject", f.subject},
                   {"text", f.text},
                   {"hostile", f.hostile},
                   {"session", f.session}});
  return out;
}

// Each reproducer's length in steps, and its shrunk script's.
nlohmann::json Shrunk(const std::vector<ShrunkReproducer>& shrunk) {
  nlohmann::json out = nlohmann::json::array();
  for (const ShrunkReproducer& s : shrunk)
    out.push_back({{"path", s.path},
                   {"session", s.session},
                   {"steps", s.steps},
                   {"shrunk", s.shrunk},
                   {"shrunk_steps", s.shrunkSteps},
                   {"keeps", s.keeps},
                   {"error", s.error},
                   {"replays", s.replays},
                   {"processes", s.processes},
                   {"stopped", s.stopped}});
  return out;
}

// Findings the baseline lists, with the reason it gives.
nlohmann::json Known(
    const std::vector<std::pair<std::string, std::string>>& known) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& [id, reason] : known)
    out.push_back({{"id", id}, {"reason", reason}});
  return out;
}

// One counter per TestStatus, plus sums of the per-test counts.
struct Totals {
  long sessions = 0, injected = 0, crashes = 0, imbalances = 0;
  long passed = 0, failed = 0, crashed = 0, hung = 0, timedOut = 0, skipped = 0;
  long known = 0;
};

// Each status case increments exactly one counter, while sessions, injected and imbalances are
// added from every result whatever its status.
Totals Sum(const std::vector<TestResult>& results) {
  Totals t;
  for (const TestResult& r : results) {
    t.sessions += r.sessions;
    t.injected += r.injected;
    t.imbalances += r.imbalances;
    switch (r.status) {
      case TestStatus::kPassed:
        ++t.passed;
        break;
      case TestStatus::kFailed:
        ++t.failed;
        break;
      case TestStatus::kCrashed:
        ++t.crashed;
        break;
      case TestStatus::kHung:
        ++t.hung;
        break;
      case TestStatus::kTimedOut:
        ++t.timedOut;
        break;
      case TestStatus::kSkipped:
        ++t.skipped;
        break;
      case TestStatus::kKnown:
        ++t.known;
        break;
    }
  }
  // crashes is the number of tests whose status is crashed, the same figure as crashed.
  t.crashes = t.crashed;
  return t;
}

// What the whole run reached.
Coverage Reached(const std::vector<TestResult>& results) {
  Coverage total;
  for (const TestResult& r : results) total.Add(r.coverage);
  return total;
}

}  // namespace

void PrintCoverageTable(std::ostream& out,
                        const std::vector<TestResult>& results) {
  // The two vectors run in parallel: tests[i] names maps[i], and the pointers point into
  // `results`, which outlives the call.
  std::vector<std::string> tests;
  std::vector<const Coverage*> maps;
  for (const TestResult& r : results) {
    tests.push_back(r.name);
    maps.push_back(&r.coverage);
  }
  PrintCoverage(out, tests, maps);
}

void PrintRow(std::ostream& out, const TestResult& r) {
  // The name is padded to 16 columns, the status to 9 and the seconds to 7 with one decimal, so
  // rows line up; 12.34 s shows as "   12.3s".
  char head[96];
  snprintf(head, sizeof head, "%-16s %-9s %7.1fs  ", r.name.c_str(),
           StatusName(r.status), r.seconds);
  // A result without a reason shows its session count instead, for example "40 sessions".
  out << head
      << (r.reason.empty() ? std::to_string(r.sessions) + " sessions"
                           : r.reason)
      << "\n";
  if (!r.reproduce.empty()) out << "    rerun: " << r.reproduce << "\n";
  for (const ReportedFinding& n : r.notes)
    out << "    note: " << n.text << "\n";
  for (const ShrunkReproducer& s : r.shrunk) {
    // An empty shrunk path means shrinking failed, and `error` says why.
    if (s.shrunk.empty())
      out << "    not shrunk: " << s.path << " (" << s.steps
          << " steps): " << s.error << "\n";
    else
      out << "    shrunk: " << s.shrunk << ", " << s.shrunkSteps << " of the "
          << s.steps << " steps of " << s.path << ", keeping " << s.keeps
          << " (" << s.replays << " candidates replayed in " << s.processes
          << (s.processes == 1 ? " process)\n" : " processes)\n");
  }
  // Flushing makes each row appear when its test ends, even when the output is buffered into a
  // pipe or file.
  out.flush();
}

void PrintSummary(std::ostream& out, const std::vector<TestResult>& results,
                  const ChildStarts& children) {
  Totals t = Sum(results);
  out << t.passed << " passed, " << t.failed << " failed, " << t.crashed
      << " crashed, " << t.hung << " hung, " << t.timedOut << " timed out, "
      << t.skipped << " skipped, " << t.known << " known; " << t.sessions
      << " sessions, " << t.injected << " host calls failed on purpose, "
      << t.crashes << " crashes, " << t.imbalances << " imbalances\n";
  // Under Wine a start costs seconds: the count is worth watching.
  char took[32];
  // The duration is formatted once and used by either branch below.
  snprintf(took, sizeof took, "%.1f s", children.seconds);
  long n = children.started;
  out << n << (n == 1 ? " child process" : " child processes") << " started";
  // Example: with 3 started, 2 timed and 4.5 s, the line reads "3 child processes started; the
  // starts of 2 of them took 4.5 s". When every start is timed it gives the total instead, and
  // with 0 started nothing follows "started".
  if (n > 0 && children.timed == n)
    out << (n == 1 ? "; its start took " : "; their starts took ") << took;
  else if (children.timed > 0)
    out << "; the starts of " << children.timed << " of them took " << took;
  out << "\n";
}

bool WriteJsonReport(const std::string& file, const ReportHeader& header,
                     const std::vector<TestResult>& results,
                     std::string* error) {
  Totals t = Sum(results);
  nlohmann::ordered_json tests = nlohmann::ordered_json::array();
  for (const TestResult& r : results) {
    // Milliseconds are enough, and keep the file steady to read.
    double seconds = static_cast<long long>(r.seconds * 1000 + 0.5) / 1000.0;
    tests.push_back({{"name", r.name},
                     {"description", r.description},
                     {"status", StatusName(r.status)},
                     {"seconds", seconds},
                     {"reason", r.reason},
                     {"reproduce", r.reproduce},
                     {"breaches", Breaches(r.findings)},
                     {"findings", Findings(r.findings)},
                     {"notes", Findings(r.notes)},
                     {"sessions", r.sessions},
                     {"injected_failures", r.injected},
                     {"imbalances", r.imbalances},
                     {"kind", r.kind},
                     {"session", r.session},
                     {"message", r.message},
                     {"last_calls", r.lastCalls},
                     {"reproducer", r.reproducer},
                     {"reproducers", r.reproducers},
                     {"shrunk_reproducers", Shrunk(r.shrunk)},
                     {"known", Known(r.known)},
                     {"new", r.fresh},
                     {"coverage", CoverageJson(r.coverage)}});
  }
  // ordered_json keeps keys in insertion order, so the file reads header, tests, summary,
  // coverage; start_seconds is rounded to milliseconds as above.
  nlohmann::ordered_json report = {
      {"plugin", header.plugin},
      {"seed", header.seed},
      {"strictness", header.strictness},
      {"timeout_seconds", header.timeoutSeconds},
      {"hang_timeout_seconds", header.hangSeconds},
      {"hostile", header.hostile},
      {"baseline", header.baseline},
      {"no_longer_found", header.noLongerFound},
      {"children",
       {{"started", header.children.started},
        {"start_seconds",
         static_cast<long long>(header.children.seconds * 1000 + 0.5) /
             1000.0}}},
      {"tests", tests},
      {"summary",
       {{"passed", t.passed},
        {"failed", t.failed},
        {"crashed", t.crashed},
        {"hung", t.hung},
        {"timed_out", t.timedOut},
        {"skipped", t.skipped},
        {"known", t.known},
        {"sessions", t.sessions},
        {"injected_failures", t.injected},
        {"crashes", t.crashes},
        {"imbalances", t.imbalances}}},
      {"coverage", CoverageJson(Reached(results))}};
  // Text from the plug-in need not be UTF-8: bad bytes become U+FFFD
  // rather than stopping the report.
  std::string out =
      report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) +
      "\n";
  // The text ends with a newline, and a failure reaches the caller only through `error`.
  return WriteReportFile(file, out, "report", error);
}

bool WriteReportFile(const std::string& file, const std::string& text,
                     const char* what, std::string* error) {
  // Binary mode writes the bytes unchanged, with no newline translation.
  FILE* f = fopen(file.c_str(), "wb");
  // A failed open and a short write get the same message; the file is closed before returning in
  // either case.
  if (!f || fwrite(text.data(), 1, text.size(), f) != text.size()) {
    if (f) fclose(f);
    *error = std::string("cannot write the ") + what + " to \"" + file +
             "\"; check that its folder exists and is writable";
    return false;
  }
  // fclose flushes buffered data and can fail on its own, so its result is checked separately.
  if (fclose(f) != 0) {
    *error = std::string("cannot finish writing the ") + what + " to \"" +
             file + "\"";
    return false;
  }
  return true;
}
