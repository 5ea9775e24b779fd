/*
 * Merges every child's progress report of one test into a TestResult. Sessions are gathered by
 * number without quiet copies, children that stopped are sorted by their last session, and the
 * earliest hang cuts off every session and stop after it. Sessions up to the cut are judged
 * together; a child that never started fails the test, otherwise with no stop the verdict's status
 * and reason stand, and with one the first stop leads, the findings before and after it joined to
 * its reason. Each stop adds a finding id, and reproducers spared by the verdict or past the cut
 * are deleted.
 */
#include <stdio.h>

#include <algorithm>
#include <climits>
#include <map>

#include "devhost/validate/baseline.h"
#include "devhost/validate/rerun.h"
#include "devhost/validate/shrink.h"
#include "devhost/validate/test_run.h"
#include "devhost/validate/verdict.h"

// A child counts as crashed when killed, or when it exited without its 'R finished' line or with a
// nonzero code; a timeout is no crash here.
bool Crashed(const ChildRun& run) {
  return run.outcome.kind == ChildOutcome::kKilledBySignal ||
         (run.outcome.kind == ChildOutcome::kExited &&
          (!run.report.finished || run.outcome.code != 0));
}

void AddId(TestResult* result, const std::string& kind,
           const std::string& subject) {
  // Ids stay unique, in the order first added.
  std::string id = FindingId(result->name, kind, subject);
  if (std::find(result->ids.begin(), result->ids.end(), id) ==
      result->ids.end())
    result->ids.push_back(id);
}

namespace {

// Where the child was when it stopped.
std::string Where(const ProgressReport& report) {
  // No 'S' line read leaves lastSession 0.
  if (report.lastSession == 0) return "before its first session";
  std::string where =
      "in session " + report.lastName + " (" + report.lastDescription + ")";
  if (!report.lastStep.empty()) where += ", at " + report.lastStep;
  return where;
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

// A crash or a hang is a finding too, known by the message it happened in.
void AddStopId(TestResult* result, const ChildRun& run) {
  // A timed-out child counts as a hang, never also as a crash.
  if (run.outcome.kind == ChildOutcome::kTimedOut)
    AddId(result, kHangKind, StopSubject(run.report.lastMessage));
  else if (Crashed(run))
    AddId(result, kCrashKind, StopSubject(run.report.lastMessage));
}

}  // namespace

TestResult Conclude(const TestRun& run, const ValidateOptions& options) {
  const ValidationTest& test = *run.test;
  TestResult result;
  result.name = test.name;
  result.description = test.description;
  result.seconds = run.seconds;
  std::map<long, const SessionOutcome*> byNumber;
  std::vector<const ChildRun*> stops;
  const ChildRun* notStarted = nullptr;
  // The test's own verdicts come alike from every child, each child's a
  // prefix of a finished one's: the longest list is all of them.
  std::vector<TestEvent> none;
  const std::vector<TestEvent>* events = &none;
  bool gaveUp = false;
  for (const PartRun& part : run.parts) {
    gaveUp = gaveUp || part.gaveUp;
    for (const ChildRun& child : part.children) {
      // Only the first child that never started is kept.
      if (child.outcome.kind == ChildOutcome::kNotStarted && !notStarted)
        notStarted = &child;
      if (child.report.events.size() > events->size())
        events = &child.report.events;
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
  // With hangs in sessions 7 and 4 the cut is 4: stops and sessions past 4 are dropped. With no
  // hang nothing is cut.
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
  Verdict all = JudgeSessions(sessions, *events, 0, LONG_MAX);
  result.findings = all.findings();
  result.reproducers = all.kept();
  // Reproducers the verdict does not keep, and those of sessions past the cut, are deleted.
  for (const std::string& path : all.spare()) remove(path.c_str());
  for (const auto& [number, s] : byNumber)
    if (number > cut && !s->reproducer.empty()) remove(s->reproducer.c_str());
  for (const SessionOutcome* s : sessions) {
    // Notes stay unique by kind and subject, the first one kept.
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
  std::string name;  // the session's
  // A child that never started decides the status before any stop.
  if (notStarted) {
    result.status = TestStatus::kFailed;
    result.reason = notStarted->outcome.detail;
  } else if (stops.empty()) {
    result.status = all.status();
    result.reason = all.reason();
    result.kind = all.kind();
    result.lastCalls = all.calls();
    session = all.failedSession();
    name = all.failedName();
  } else {
    // After the sort, the stop with the lowest last session leads.
    const ChildRun& first = *stops.front();
    const ProgressReport& report = first.report;
    session = report.lastSession;
    name = report.lastName;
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
    // The stopped session is judged in neither range: the test's events go with those before it,
    // none with those after.
    Verdict before = JudgeSessions(sessions, *events, 0, session - 1);
    if (before.status() == TestStatus::kFailed)
      result.reason += "; before that: " + before.reason();
    // A few of the crashes after it are enough to see that there are more.
    std::vector<std::string> crashes;
    std::string timedOut;
    // Each later timeout overwrites the one before, so only the last is named.
    for (size_t i = 1; i < stops.size(); ++i) {
      const ProgressReport& more = stops[i]->report;
      if (stops[i]->outcome.kind == ChildOutcome::kTimedOut)
        timedOut = "; session " + more.lastName + " timed out";
      else
        crashes.push_back(more.lastName + (more.lastHostile.empty()
                                               ? " (legal)"
                                               : " (hostile)"));
    }
    if (!crashes.empty()) {
      std::string some;
      // At most three names: of five crashes, "a, b, c and 2 more".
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
    Verdict after = JudgeSessions(sessions, {}, session + 1, LONG_MAX);
    if (after.status() == TestStatus::kFailed)
      result.reason += "; " + after.reason();
  }
  for (const ChildRun* stop : stops) AddStopId(&result, *stop);
  result.session = name;
  if (!options.reproducers.empty() && !name.empty()) {
    std::string path = ReproducerPath(options.reproducers, name);
    // The reproducer is named only if its file can be opened.
    if (FILE* f = fopen(path.c_str(), "r")) {
      fclose(f);
      result.reproducer = path;
    }
  }
  if (Fails(result.status))
    result.reproduce = RerunCommand(options, test.name, name);
  ShrinkReproducers(options, &result);
  for (ShrunkReproducer& shrunk : result.shrunk) {
    // A session whose own reproducer matches the shrunk path overrides the name of the failed
    // session.
    if (shrunk.path == result.reproducer) shrunk.session = name;
    for (const SessionOutcome* s : sessions)
      if (s->reproducer == shrunk.path) shrunk.session = s->name;
  }
  return result;
}
