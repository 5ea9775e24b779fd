#include <stdio.h>

#include <algorithm>
#include <climits>
#include <map>

#include "devhost/validate/reports/baseline.h"
#include "devhost/validate/session/rerun.h"
#include "devhost/validate/shrink/shrink.h"
#include "devhost/validate/verdict/test_run.h"
#include "devhost/validate/verdict/verdict.h"
#include "devhost/validate/children/watchdog.h"

bool Hung(const ChildRun& run) {
  // The watchdog's exit code says it as well as its line does.
  return (run.report.hung && run.outcome.kind != ChildOutcome::kTimedOut &&
          run.outcome.kind != ChildOutcome::kNotStarted) ||
         (run.outcome.kind == ChildOutcome::kExited &&
          run.outcome.code == kExitHung && !run.report.finished);
}

bool Crashed(const ChildRun& run) {
  return !Hung(run) && (run.outcome.kind == ChildOutcome::kKilledBySignal ||
                        (run.outcome.kind == ChildOutcome::kExited &&
                         (!run.report.finished || run.outcome.code != 0)));
}

void AddId(TestResult* result, const std::string& kind,
           const std::string& subject) {
  std::string id = FindingId(result->name, kind, subject);
  if (std::find(result->ids.begin(), result->ids.end(), id) ==
      result->ids.end())
    result->ids.push_back(id);
}

namespace {

// Where the child was when it stopped.
std::string Where(const ProgressReport& report) {
  if (report.lastSession == 0) return "before its first session";
  std::string where =
      "in session " + report.lastName + " (" + report.lastDescription + ")";
  if (!report.lastStep.empty()) where += ", at " + report.lastStep;
  return where;
}

// A crash or a hang: a finding, and the sessions after it go on in a
// fresh child.
bool Stopped(const ChildRun& run) { return Hung(run) || Crashed(run); }

std::string Seconds(double seconds) {
  char text[32];
  snprintf(text, sizeof text, "%g s", seconds);
  return text;
}

// A few of `items` ("8 (legal)"), and how many more.
std::string Some(const std::vector<std::string>& items) {
  std::string some;
  for (size_t i = 0; i < items.size() && i < 3; ++i)
    some += (i ? ", " : "") + items[i];
  if (items.size() > 3)
    some += " and " + std::to_string(items.size() - 3) + " more";
  return some;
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

// A crash or a hang is a finding too, known by the message it happened in;
// in the findings once however many sessions met it.
void AddStop(TestResult* result, const ChildRun& run, double hangSeconds) {
  const ProgressReport& report = run.report;
  ReportedFinding stop;
  stop.kind = Hung(run) ? kHangKind : kCrashKind;
  stop.subject = StopSubject(report.lastMessage);
  stop.hostile = !report.lastHostile.empty();
  std::string in = report.lastMessage.empty()
                       ? "outside a message"
                       : "in " + report.lastMessage.substr(
                                     report.lastMessage.find_first_not_of(' '));
  stop.text = Hung(run) ? "no answer within " + Seconds(hangSeconds) + " " + in
                        : "ended by " + How(run.outcome) + " " + in;
  stop.words = (stop.hostile ? "hostile: " : "") + stop.kind + ": " + stop.text;
  AddId(result, stop.kind, stop.subject);
  for (const ReportedFinding& f : result->findings)
    if (f.kind == stop.kind && f.subject == stop.subject &&
        f.hostile == stop.hostile)
      return;
  result->findings.push_back(stop);
}

// Running out of the budget is no finding: it says where the test was
// stopped, how far it came, and what to do.
std::string OutOfTime(const ProgressReport& report, long sessions,
                      const ValidateOptions& options) {
  return "the test's time budget of " + Seconds(options.timeoutSeconds) +
         " (--timeout) ran out " + Where(report) + " with " +
         std::to_string(sessions) + (sessions == 1 ? " session" : " sessions") +
         " run, and no call into the plug-in past the " +
         Seconds(options.hangSeconds) +
         " of a hang: not a finding; give a longer --timeout to reach the "
         "test's end";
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
  std::vector<const ChildRun*> outOfTime;  // children the budget ended
  const ChildRun* notStarted = nullptr;
  // The test's own verdicts come alike from every child, each child's a
  // prefix of a finished one's: the longest list is all of them.
  std::vector<TestEvent> none;
  const std::vector<TestEvent>* events = &none;
  bool gaveUp = false;
  for (const PartRun& part : run.parts) {
    gaveUp = gaveUp || part.gaveUp;
    for (const ChildRun& child : part.children) {
      if (child.outcome.kind == ChildOutcome::kNotStarted && !notStarted)
        notStarted = &child;
      if (child.report.events.size() > events->size())
        events = &child.report.events;
      for (const SessionOutcome& s : child.report.outcomes)
        if (!s.quiet) byNumber.emplace(s.number, &s);
      // A child that dies in a session run for later ones dies where the
      // child whose part it is died.
      if (Stopped(child) && !child.report.lastQuiet) stops.push_back(&child);
      if (child.outcome.kind == ChildOutcome::kTimedOut)
        outOfTime.push_back(&child);
    }
  }
  auto bySession = [](const ChildRun* a, const ChildRun* b) {
    return a->report.lastSession < b->report.lastSession;
  };
  std::sort(stops.begin(), stops.end(), bySession);
  // Where the budget ran out: the first session it cut, before the parts
  // it left waiting.
  std::sort(outOfTime.begin(), outOfTime.end(),
            [](const ChildRun* a, const ChildRun* b) {
              long x = a->report.lastSession, y = b->report.lastSession;
              return x && y ? x < y : x > y;
            });
  // A session the budget cut short did not run, and its script shows
  // nothing.
  std::vector<long> cut;
  for (const ChildRun* child : outOfTime) {
    long number = child->report.lastSession;
    auto s = byNumber.find(number);
    if (number == 0 || child->report.lastQuiet ||
        (s != byNumber.end() && s->second->ended))
      continue;
    cut.push_back(number);
    if (!options.reproducers.empty())
      remove(
          ReproducerPath(options.reproducers, child->report.lastName).c_str());
  }
  std::vector<const SessionOutcome*> sessions;
  for (const auto& [number, s] : byNumber)
    if (std::find(cut.begin(), cut.end(), number) == cut.end())
      sessions.push_back(s);
  Verdict all = JudgeSessions(sessions, *events, 0, LONG_MAX);
  result.findings = all.findings();
  result.reproducers = all.kept();
  for (const std::string& path : all.spare()) remove(path.c_str());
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
  std::string name;  // the session's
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
    const ChildRun& first = *stops.front();
    const ProgressReport& report = first.report;
    session = report.lastSession;
    name = report.lastName;
    result.kind = report.lastHostile.empty() ? "legal" : "hostile";
    result.message = report.lastMessage;
    result.lastCalls = report.lastCalls;
    if (Hung(first)) {
      result.status = TestStatus::kHung;
      result.reason = "a call into the plug-in did not come back within " +
                      Seconds(options.hangSeconds) + " (--hang-timeout) " +
                      Where(report);
    } else {
      result.status = TestStatus::kCrashed;
      result.reason = "ended by " + How(first.outcome) + " " + Where(report);
    }
    if (!report.lastHostile.empty())
      result.reason += " after " + report.lastHostile;
    Verdict before = JudgeSessions(sessions, *events, 0, session - 1);
    if (before.status() == TestStatus::kFailed)
      result.reason += "; before that: " + before.reason();
    // A few of the crashes and hangs after it are enough to see that there
    // are more.
    std::vector<std::string> crashes, hangs;
    for (size_t i = 1; i < stops.size(); ++i) {
      const ProgressReport& more = stops[i]->report;
      (Hung(*stops[i]) ? hangs : crashes)
          .push_back(more.lastName +
                     (more.lastHostile.empty() ? " (legal)" : " (hostile)"));
    }
    if (!crashes.empty())
      result.reason += "; sessions that crashed after it: " + Some(crashes);
    if (!hangs.empty())
      result.reason += "; sessions that hung after it: " + Some(hangs);
    if (gaveUp && stops.size() > 1) result.reason += " (and the rest not run)";
    Verdict after = JudgeSessions(sessions, {}, session + 1, LONG_MAX);
    if (after.status() == TestStatus::kFailed)
      result.reason += "; " + after.reason();
  }
  for (const ChildRun* stop : stops)
    AddStop(&result, *stop, options.hangSeconds);
  if (!outOfTime.empty() && !notStarted) {
    std::string found = Fails(result.status) ? result.reason : "";
    result.status = TestStatus::kTimedOut;
    result.reason =
        OutOfTime(outOfTime.front()->report, result.sessions, options) +
        (found.empty() ? "" : "; in the sessions that ran: " + found);
  }
  result.session = name;
  if (!options.reproducers.empty() && !name.empty()) {
    std::string path = ReproducerPath(options.reproducers, name);
    if (FILE* f = fopen(path.c_str(), "r")) {
      fclose(f);
      result.reproducer = path;
    }
  }
  if (Fails(result.status))
    result.reproduce = RerunCommand(options, test.name, name);
  ShrinkReproducers(options, &result);
  for (ShrunkReproducer& shrunk : result.shrunk) {
    if (shrunk.path == result.reproducer) shrunk.session = name;
    for (const SessionOutcome* s : sessions)
      if (s->reproducer == shrunk.path) shrunk.session = s->name;
  }
  return result;
}
