// A test's verdict, made from its sessions' outcomes taken in session order.
// Children only report each session as it ends; the validator makes the
// verdict, so that a test run in one child, in parts side by side (-j N) or
// resumed after a crash comes to the same words, findings and counts.
#pragma once

#include <string>
#include <vector>

#include "devhost/validate/children/progress.h"
#include "devhost/validate/status.h"

class Verdict {
 public:
  // A session that ran to its end; sessions come in ascending numbers.
  void Add(const SessionOutcome& session);
  // The test cannot apply, or failed outside any session; as in the child,
  // ignored once a session broke a rule (and a skip once it failed).
  void Fail(const std::string& reason);
  void Skip(const std::string& reason);

  // Passed, failed or skipped.
  TestStatus status() const;
  // The first session that broke a rule (a legal one before any hostile
  // one), then a few kinds of breach other sessions showed.
  std::string reason() const;
  // "legal" or "hostile": the kind of session the reason names; "" when
  // none failed.
  std::string kind() const;
  // The session the reason names, or 0, and its name.
  long failedSession() const { return failedSession_; }
  const std::string& failedName() const { return failedName_; }
  // Every kind of breach, in the order the sessions showed them, each with
  // the first session that showed it.
  const std::vector<ReportedFinding>& findings() const { return findings_; }
  // The host calls shown with the reason's session.
  const std::vector<std::string>& calls() const { return calls_; }
  // The reproducers worth keeping: each shows a finding (kind and subject)
  // no session before it showed; the others say nothing new.
  const std::vector<std::string>& kept() const { return kept_; }
  const std::vector<std::string>& spare() const { return spare_; }

 private:
  bool failed_ = false;
  bool failedHostile_ = false;  // the reason names a hostile session
  bool skipped_ = false;
  long failedSession_ = 0;
  std::string failedName_;
  std::string reason_;
  // The leading session's kinds of breach (verdict.cpp's Key) and words.
  std::vector<std::string> firstBreaches_, firstWords_;
  // Kinds of breach of later sessions that the leading one did not show, in
  // order, with the words first seen and the number of sessions that broke
  // each.
  struct Other {
    std::string key, words;
    long sessions = 0;
    long session = 0;  // the last session counted
  };
  std::vector<Other> others_;
  std::vector<ReportedFinding> findings_;
  std::vector<std::string> calls_;
  std::vector<std::string> facts_;
  std::vector<std::string> kept_, spare_;
};

// The verdict of `sessions` (in ascending numbers) numbered within
// [from, to], with the test's own verdicts in their place among them;
// sessions that did not end, or were run only for later ones, are left out.
Verdict JudgeSessions(const std::vector<const SessionOutcome*>& sessions,
                      const std::vector<TestEvent>& events, long from, long to);

// The verdict of one child's report: its sessions and the test's own
// verdicts, in order (sessions run for later ones left out).
Verdict JudgeReport(const ProgressReport& report);
