/*
 * Builds a test's verdict by folding its sessions' outcomes, in ascending number, into a Verdict.
 * Add keeps a leading failing session and tallies other kinds of breach; Fail and Skip record the
 * test's own verdicts; JudgeSessions interleaves those events with the sessions. Breaches are
 * compared by Key, so differing words about one fact merge.
 */
#include "devhost/validate/verdict/verdict.h"

#include <algorithm>
#include <climits>

namespace {

// One kind of breach is one fact, whatever the words: an address in them
// says nothing from run to run, nor from one child to another.
std::string Key(const ReportedFinding& b) {
  // Example: a legal session's breach of kind "leak" about "handle" keys as "legal leak handle";
  // the same breach from a hostile session keys differently.
  return (b.hostile ? "hostile " : "legal ") + b.kind + " " + b.subject;
}

ReportedFinding Of(ReportedFinding b, const SessionOutcome& s) {
  b.session = s.name;
  return b;
}

}  // namespace

void Verdict::Add(const SessionOutcome& s) {
  // The reproducer goes to kept_ only when NoteNewFacts reports something new for facts_;
  // otherwise it goes to spare_.
  if (!s.reproducer.empty()) {
    if (NoteNewFacts(s.facts, &facts_))
      kept_.push_back(s.reproducer);
    else
      spare_.push_back(s.reproducer);
  }
  if (s.breaches.empty()) return;
  // A legal session's finding leads: it is what any host can do.
  if (!failed_ || (failedHostile_ && !s.hostile)) {
    // A hostile leader displaced by a legal session becomes an other: each of its kinds is counted
    // once, for its own session.
    if (failed_)
      for (size_t i = 0; i < firstBreaches_.size(); ++i)
        others_.push_back(
            {firstBreaches_[i], firstWords_[i], 1, failedSession_});
    failed_ = true;
    skipped_ = false;
    failedHostile_ = s.hostile;
    failedSession_ = s.number;
    failedName_ = s.name;
    reason_ = s.reason;
    calls_ = s.calls;
    firstBreaches_.clear();
    firstWords_.clear();
    // Repeats within one session are dropped, and findings_ may already hold a kind from an
    // earlier session, so it is not added twice.
    for (const ReportedFinding& b : s.breaches) {
      if (std::find(firstBreaches_.begin(), firstBreaches_.end(), Key(b)) !=
          firstBreaches_.end())
        continue;
      firstBreaches_.push_back(Key(b));
      firstWords_.push_back(b.words);
      if (std::none_of(
              findings_.begin(), findings_.end(),
              [&](const ReportedFinding& f) { return Key(f) == Key(b); }))
        findings_.push_back(Of(b, s));
    }
    return;
  }
  // A leader exists here, or Fail set failed_ without one: kinds the leader showed are skipped,
  // new kinds start at one session, known ones may gain one.
  for (const ReportedFinding& b : s.breaches) {
    if (std::find(firstBreaches_.begin(), firstBreaches_.end(), Key(b)) !=
        firstBreaches_.end())
      continue;
    auto known = std::find_if(others_.begin(), others_.end(),
                              [&](const Other& o) { return o.key == Key(b); });
    // Example: a kind first seen in session 4, then in 7, counts 2 sessions; a second such breach
    // in session 7 leaves it at 2.
    if (known == others_.end()) {
      others_.push_back({Key(b), b.words, 1, s.number});
      findings_.push_back(Of(b, s));
    } else if (known->session != s.number) {
      // A session counts once, however many of its breaches are alike.
      ++known->sessions;
      known->session = s.number;
    }
  }
}

void Verdict::Fail(const std::string& reason) {
  if (failed_) return;
  failed_ = true;
  failedHostile_ = false;
  skipped_ = false;
  reason_ = reason;
}

void Verdict::Skip(const std::string& reason) {
  if (failed_ || skipped_) return;
  skipped_ = true;
  reason_ = reason;
}

std::string Verdict::reason() const {
  std::string reason = reason_;
  // A few of the others are enough to see that there is more.
  constexpr size_t kShown = 3;
  for (size_t i = 0; i < others_.size() && i < kShown; ++i)
    reason += (i ? "; " : "; other sessions: ") + others_[i].words + " (" +
              std::to_string(others_[i].sessions) + " session" +
              (others_[i].sessions == 1 ? ")" : "s)");
  // With 5 others, three are listed and the tail reads "; and 2 more kinds of breach".
  if (others_.size() > kShown)
    reason += "; and " + std::to_string(others_.size() - kShown) +
              " more kinds of breach";
  return reason;
}

std::string Verdict::kind() const {
  return !failed_ ? "" : failedHostile_ ? "hostile" : "legal";
}

TestStatus Verdict::status() const {
  return failed_    ? TestStatus::kFailed
         : skipped_ ? TestStatus::kSkipped
                    : TestStatus::kPassed;
}

Verdict JudgeSessions(const std::vector<const SessionOutcome*>& sessions,
                      const std::vector<TestEvent>& events, long from,
                      long to) {
  Verdict verdict;
  size_t next = 0;
  // Applies, in order, each event whose session count is below `number`; next only moves forward,
  // so an event out of order waits for a later session.
  auto events_until = [&](long number) {
    for (; next < events.size() && events[next].sessions < number; ++next)
      if (events[next].skip)
        verdict.Skip(events[next].reason);
      else
        verdict.Fail(events[next].reason);
  };
  for (const SessionOutcome* s : sessions) {
    events_until(s->number);
    // Sessions left out still flush the events before them, so events keep their place.
    if (s->number >= from && s->number <= to && s->ended && !s->quiet)
      verdict.Add(*s);
  }
  // Events after the last session apply at the end.
  events_until(LONG_MAX);
  return verdict;
}

Verdict JudgeReport(const ProgressReport& report) {
  std::vector<const SessionOutcome*> sessions;
  for (const SessionOutcome& s : report.outcomes) sessions.push_back(&s);
  // The range 0 to LONG_MAX admits every non-negative session number.
  return JudgeSessions(sessions, report.events, 0, LONG_MAX);
}
