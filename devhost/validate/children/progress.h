// What a child process tells the validator, one line at a time. Each line
// is written before the thing it names happens, so a crash or a hang leaves
// behind the session and the step it was in: the lines of calls, hundreds a
// session, wait in the file's buffer, which a crash or a hang writes out
// before the child ends (FlushProgress); every other line is flushed at once.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

#include "devhost/core/finding.h"
#include "devhost/core/trace.h"
#include "devhost/validate/coverage/coverage.h"
#include "devhost/validate/status.h"

class ProgressWriter {
 public:
  // An empty `file` writes nowhere.
  explicit ProgressWriter(const std::string& file);
  ~ProgressWriter();
  ProgressWriter(const ProgressWriter&) = delete;
  ProgressWriter& operator=(const ProgressWriter&) = delete;

  // `name` holds no space (devhost/validate/session/session_name.h).
  void SessionStart(long number, const std::string& name,
                    const std::string& description);
  void Step(const std::string& what);
  // The session's first hostile action.
  void Hostile(const std::string& what);
  // An action of the table of host actions taken, legal or hostile.
  void Action(const char* name, bool hostile);
  // A host call begun, and ended: the trace as it happens, so that a crash
  // loses none of it.
  void CallBegun(size_t index, const TraceEntry& entry);
  // What the host noted without judging it (DevHost::NoteFacts).
  void Note(const ::Finding& fact);
  void CallEnded(size_t index, const TraceEntry& entry);
  // Calls of the session that the finding names, from entry `from` on (at
  // most kCallsShown).
  void Calls(const Trace& trace, size_t from);
  // A reproducer kept: it shows a finding (kind and subject, among `facts`)
  // no session before it in this child showed.
  void Reproducer(const std::string& path,
                  const std::vector<std::string>& facts);
  void SessionEnd(long number, long injected, bool imbalanced);
  // A session run only for what later ones need (its findings are
  // reported by the child whose part it is): written after SessionStart.
  void Quiet();
  // A breach of the session just ended (each distinct one once): its words,
  // and the fact, found by a hostile session or not.
  void Breach(const std::string& what, const ::Finding& fact, bool hostile);
  // The session's reason, written after its breaches; `kind` is "legal" or
  // "hostile".
  void Finding(const std::string& reason, const std::string& kind);
  // The test failed outside any session, or cannot apply (`skip`), after
  // `sessions` sessions were declared.
  void TestVerdict(bool skip, long sessions, const std::string& reason);
  // The test's body ran to its end.
  void Finished();
  // A child's own file, which the validator follows while it runs: its
  // first line says when the child started, the others when it began and
  // ended each of its jobs (all by the wall clock, WallClock()).
  void ChildStarted(double wall);
  void JobBegun(size_t job, double wall);
  void JobEnded(size_t job, double wall);
  // Where a watchdog writes its line (SessionHangLine); null for nowhere.
  FILE* file() const { return file_; }

 private:
  void Line(char kind, const std::string& text);
  // The whole line, its end included, in one write.
  void Write(char kind, const std::string& line);
  FILE* file_ = nullptr;
};

// Writes out what the open progress files hold in their buffers: for a
// child ending on a crash (its exception filter or signal handler) or a
// hang (the watchdog's thread, the main thread being inside the plug-in).
void FlushProgress();
// Natively: a fatal signal, or a sanitizer's report, writes out the progress
// files before the child ends as it would have.
void FlushProgressOnCrash();

// A kind of breach a test found: its words, as the report lists them under
// "breaches" ("hostile: unbalanced: ..."), and the fact behind them.
struct ReportedFinding {
  std::string words;
  std::string kind;  // FindingKindName
  std::string subject;
  std::string text;
  bool hostile = false;
  std::string session;  // the first session that showed it, when known
};

// One session as a child reported it.
struct SessionOutcome {
  long number = 0;
  std::string name;  // as devhost/validate/session/session_name.h makes it
  std::string description;
  bool quiet = false;  // run for later sessions, reported by another child
  bool ended = false;  // false: the child died or was stopped inside it
  bool hostile = false;
  std::string reason;  // "session NAME (...): ..." when it broke a rule
  std::vector<ReportedFinding> breaches;  // each distinct one, in order
  std::vector<std::string> calls;         // shown with its breaches
  long injected = 0;                      // host calls failed on purpose
  bool imbalanced = false;
  // A reproducer kept by the child, with the findings (kind and subject) it
  // shows.
  std::string reproducer;
  std::vector<std::string> facts;
  std::vector<ReportedFinding> notes;  // noted, not judged
  Coverage coverage;                   // what the session reached
};

// A verdict of the test outside its sessions (SessionHarness::Fail, Skip).
struct TestEvent {
  bool skip = false;
  long sessions = 0;  // sessions declared before it
  std::string reason;
};

// What the validator reads back from a child's progress file.
struct ProgressReport {
  std::vector<SessionOutcome> outcomes;  // in the order they ran
  std::vector<TestEvent> events;
  long lastSession = 0;
  std::string lastName;
  std::string lastDescription;
  std::string lastStep;     // the last step of the last session, if any
  std::string lastHostile;  // the last session's first hostile action
  bool lastQuiet = false;   // the last session was a quiet one
  // The last session's host calls as traced, the last one possibly without
  // its result (the plug-in never came back).
  std::vector<std::string> lastCalls;
  std::string lastMessage;  // the message it was handling, if unfinished
  bool finished = false;    // the test's body ran to its end
  // The child's watchdog ended it: a call into the plug-in in the last
  // session never came back within its limit.
  bool hung = false;
};

// What a child's own file says so far: when it started (0: not yet), and
// when it began and ended each job, in order.
struct ChildLog {
  double started = 0;
  std::vector<double> begun, ended;
};
ChildLog ReadChildLog(const std::string& file);

// The line a watchdog leaves before it ends the child: a call of session
// `session` ran past its limit.
std::string SessionHangLine(long session);

// A finding as it is known across sessions and children: its kind and
// subject ("block-not-freed globals").
std::string FactKey(const ::Finding& finding);
// Adds to *seen those of `facts` it lacks; true when there was one.
bool NoteNewFacts(const std::vector<std::string>& facts,
                  std::vector<std::string>* seen);

// The tab-separated fields of a line (of a progress file, or of a
// shrinking child's).
std::vector<std::string> TabFields(const std::string& text);
// The same into *fields, whose strings it reuses.
void TabFieldsInto(const std::string& text, std::vector<std::string>* fields);

// How many calls around a finding are shown.
inline constexpr size_t kCallsShown = 12;
// Their lines, from entry `from` on.
std::vector<std::string> CallsShown(const Trace& trace, size_t from);

// Reads a progress file through the table of its kinds of line
// (progress_lines.h).
ProgressReport ReadProgress(const std::string& file);
