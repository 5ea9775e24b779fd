#include <stdio.h>

#include <algorithm>
#include <climits>
#include <map>

#include "devhost/validate/children/watchdog.h"
#include "devhost/validate/reports/baseline.h"
#include "devhost/validate/session/rerun.h"
#include "devhost/validate/shrink/shrink.h"
#include "devhost/validate/verdict/test_run.h"
#include "devhost/validate/verdict/verdict.h"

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

// What the session the child stopped in said as it ended (the block a
// sanitizer stopped at); nothing when the last session ended.
std::vector<ReportedFinding> LastWords(const ProgressReport& report) {
  if (report.outcomes.empty() || report.outcomes.back().ended) return {};
  return report.outcomes.back().breaches;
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
  std::vector<ReportedFinding> found = {stop};
  for (ReportedFinding b : LastWords(report)) {
    b.hostile = stop.hostile;
    b.session = report.lastName;
    AddId(result, b.kind, b.subject);
    found.push_back(b);
  }
  for (const ReportedFinding& add : found)
    if (std::none_of(result->findings.begin(), result->findings.end(),
                     [&](const ReportedFinding& f) {
                       return f.kind == add.kind && f.subject == add.subject &&
                              f.hostile == add.hostile;
                     }))
      result->findings.push_back(add);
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

// What a test's children reported, gathered across its parts.
struct Gathered {
  // Each session once, whichever child ran it (quiet ones left out).
  std::map<long, const SessionOutcome*> byNumber;
  std::vector<const ChildRun*> stops;      // crashed or hung, by session
  std::vector<const ChildRun*> outOfTime;  // children the budget ended
  const ChildRun* notStarted = nullptr;
  // The test's own verdicts come alike from every child, each child's a
  // prefix of a finished one's: the longest list is all of them.
  const std::vector<TestEvent>* events = nullptr;
  bool gaveUp = false;
};

Gathered Gather(const TestRun& run) {
  static const std::vector<TestEvent> none;
  Gathered g;
  g.events = &none;
  for (const PartRun& part : run.parts) {
    g.gaveUp = g.gaveUp || part.gaveUp;
    for (const ChildRun& child : part.children) {
      if (child.outcome.kind == ChildOutcome::kNotStarted && !g.notStarted)
        g.notStarted = &child;
      if (child.report.events.size() > g.events->size())
        g.events = &child.report.events;
      for (const SessionOutcome& s : child.report.outcomes)
        if (!s.quiet) g.byNumber.emplace(s.number, &s);
      // A child that dies in a session run for later ones dies where the
      // child whose part it is died.
      if (Stopped(child) && !child.report.lastQuiet) g.stops.push_back(&child);
      if (child.outcome.kind == ChildOutcome::kTimedOut)
        g.outOfTime.push_back(&child);
    }
  }
  auto bySession = [](const ChildRun* a, const ChildRun* b) {
    return a->report.lastSession < b->report.lastSession;
  };
  std::sort(g.stops.begin(), g.stops.end(), bySession);
  // Where the budget ran out: the first session it cut, before the parts
  // it left waiting.
  std::sort(g.outOfTime.begin(), g.outOfTime.end(),
            [](const ChildRun* a, const ChildRun* b) {
              long x = a->report.lastSession, y = b->report.lastSession;
              return x && y ? x < y : x > y;
            });
  return g;
}

// The sessions that ran, in order. A session the budget cut short did not
// run, and its script shows nothing.
std::vector<const SessionOutcome*> SessionsRun(const Gathered& g,
                                               const ValidateOptions& options) {
  std::vector<long> cut;
  for (const ChildRun* child : g.outOfTime) {
    long number = child->report.lastSession;
    auto s = g.byNumber.find(number);
    if (number == 0 || child->report.lastQuiet ||
        (s != g.byNumber.end() && s->second->ended))
      continue;
    cut.push_back(number);
    if (!options.reproducers.empty())
      remove(
          ReproducerPath(options.reproducers, child->report.lastName).c_str());
  }
  std::vector<const SessionOutcome*> sessions;
  for (const auto& [number, s] : g.byNumber)
    if (std::find(cut.begin(), cut.end(), number) == cut.end())
      sessions.push_back(s);
  return sessions;
}

// The notes (each once), the calls failed on purpose, the imbalances and
// the map of what the sessions reached.
void AddTotals(const std::vector<const SessionOutcome*>& sessions,
               TestResult* result) {
  for (const SessionOutcome* s : sessions) {
    for (const ReportedFinding& n : s->notes)
      if (std::none_of(result->notes.begin(), result->notes.end(),
                       [&](const ReportedFinding& known) {
                         return known.kind == n.kind &&
                                known.subject == n.subject;
                       }))
        result->notes.push_back(n);
    result->injected += s->injected;
    result->imbalances += s->imbalanced;
    result->coverage.Add(s->coverage);
  }
  result->sessions = static_cast<long>(sessions.size());
}

// A few of the crashes and hangs after the first are enough to see that
// there are more.
std::string StopsAfter(const Gathered& g) {
  std::vector<std::string> crashes, hangs;
  for (size_t i = 1; i < g.stops.size(); ++i) {
    const ProgressReport& more = g.stops[i]->report;
    (Hung(*g.stops[i]) ? hangs : crashes)
        .push_back(more.lastName +
                   (more.lastHostile.empty() ? " (legal)" : " (hostile)"));
  }
  std::string after;
  if (!crashes.empty())
    after += "; sessions that crashed after it: " + Some(crashes);
  if (!hangs.empty()) after += "; sessions that hung after it: " + Some(hangs);
  if (g.gaveUp && g.stops.size() > 1) after += " (and the rest not run)";
  return after;
}

// The result of a test whose first crash or hang is the reason, with what
// the sessions before and after it found.
void FirstStop(const Gathered& g,
               const std::vector<const SessionOutcome*>& sessions,
               const ValidateOptions& options, TestResult* result) {
  const ChildRun& first = *g.stops.front();
  const ProgressReport& report = first.report;
  long session = report.lastSession;
  result->kind = report.lastHostile.empty() ? "legal" : "hostile";
  result->message = report.lastMessage;
  result->lastCalls = report.lastCalls;
  if (Hung(first)) {
    result->status = TestStatus::kHung;
    result->reason = "a call into the plug-in did not come back within " +
                     Seconds(options.hangSeconds) + " (--hang-timeout) " +
                     Where(report);
  } else {
    result->status = TestStatus::kCrashed;
    result->reason = "ended by " + How(first.outcome) + " " + Where(report);
    for (const ReportedFinding& b : LastWords(report))
      result->reason += "; " + b.words;
  }
  if (!report.lastHostile.empty())
    result->reason += " after " + report.lastHostile;
  Verdict before = JudgeSessions(sessions, *g.events, 0, session - 1);
  if (before.status() == TestStatus::kFailed)
    result->reason += "; before that: " + before.reason();
  result->reason += StopsAfter(g);
  Verdict after = JudgeSessions(sessions, {}, session + 1, LONG_MAX);
  if (after.status() == TestStatus::kFailed)
    result->reason += "; " + after.reason();
}

// The reproducer of the reason's session, the command that runs it again,
// and the reproducers shrunk, each with the session it came from.
void AddReproducers(const std::vector<const SessionOutcome*>& sessions,
                    const ValidateOptions& options, TestResult* result) {
  const std::string& name = result->session;
  if (!options.reproducers.empty() && !name.empty()) {
    std::string path = ReproducerPath(options.reproducers, name);
    if (FILE* f = fopen(path.c_str(), "r")) {
      fclose(f);
      result->reproducer = path;
    }
  }
  if (Fails(result->status))
    result->reproduce = RerunCommand(options, result->name, name);
  ShrinkReproducers(options, result);
  for (ShrunkReproducer& shrunk : result->shrunk) {
    if (shrunk.path == result->reproducer) shrunk.session = name;
    for (const SessionOutcome* s : sessions)
      if (s->reproducer == shrunk.path) shrunk.session = s->name;
  }
}

}  // namespace

TestResult Conclude(const TestRun& run, const ValidateOptions& options) {
  TestResult result;
  result.name = run.test->name;
  result.description = run.test->description;
  result.seconds = run.seconds;
  Gathered g = Gather(run);
  std::vector<const SessionOutcome*> sessions = SessionsRun(g, options);
  Verdict all = JudgeSessions(sessions, *g.events, 0, LONG_MAX);
  result.findings = all.findings();
  result.reproducers = all.kept();
  for (const std::string& path : all.spare()) remove(path.c_str());
  AddTotals(sessions, &result);
  if (g.notStarted) {
    result.status = TestStatus::kFailed;
    result.reason = g.notStarted->outcome.detail;
  } else if (g.stops.empty()) {
    result.status = all.status();
    result.reason = all.reason();
    result.kind = all.kind();
    result.lastCalls = all.calls();
    result.session = all.failedName();
  } else {
    FirstStop(g, sessions, options, &result);
    result.session = g.stops.front()->report.lastName;
  }
  for (const ChildRun* stop : g.stops)
    AddStop(&result, *stop, options.hangSeconds);
  if (!g.outOfTime.empty() && !g.notStarted) {
    std::string found = Fails(result.status) ? result.reason : "";
    result.status = TestStatus::kTimedOut;
    result.reason =
        OutOfTime(g.outOfTime.front()->report, result.sessions, options) +
        (found.empty() ? "" : "; in the sessions that ran: " + found);
  }
  AddReproducers(sessions, options, &result);
  return result;
}
