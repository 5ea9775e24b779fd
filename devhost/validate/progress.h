// What a child process tells the validator, one line at a time. Each line
// is written and flushed before the thing it names happens, so a crash or a
// hang leaves behind the session and the step it was in.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

#include "devhost/core/finding.h"
#include "devhost/core/trace.h"
#include "devhost/validate/coverage.h"
#include "devhost/validate/status.h"

class ProgressWriter {
 public:
  // An empty `file` writes nowhere.
  explicit ProgressWriter(const std::string& file);
  ~ProgressWriter();
  ProgressWriter(const ProgressWriter&) = delete;
  ProgressWriter& operator=(const ProgressWriter&) = delete;

  void SessionStart(long number, const std::string& description);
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
  // A kind of breach not reported before in this test: its words, and the
  // fact, found by a hostile session or not.
  void Breach(const std::string& what, const ::Finding& fact, bool hostile);
  // What the test has found so far, should it end before its verdict;
  // `kind` is "legal" or "hostile".
  void Finding(const std::string& reason, const std::string& kind);
  // The test's verdict; `session` is the session the reason names (0 for
  // none).
  void Result(TestStatus status, long session, const std::string& kind,
              const std::string& reason);

 private:
  void Line(char kind, const std::string& text);
  FILE* file_ = nullptr;
};

// A kind of breach a test found: its words, as the report lists them under
// "breaches" ("hostile: unbalanced: ..."), and the fact behind them.
struct ReportedFinding {
  std::string words;
  std::string kind;  // FindingKindName
  std::string subject;
  std::string text;
  bool hostile = false;
};

// What the validator reads back from a child's progress file.
struct ProgressReport {
  long sessions = 0;    // sessions begun
  long injected = 0;    // host calls failed on purpose in finished sessions
  long imbalances = 0;  // finished sessions that left something unbalanced
  long lastSession = 0;
  std::string lastDescription;
  std::string lastStep;     // the last step of the last session, if any
  std::string lastHostile;  // the last session's first hostile action
  // The last session's host calls as traced, the last one possibly without
  // its result (the plug-in never came back).
  std::vector<std::string> lastCalls;
  std::string lastMessage;  // the message it was handling, if unfinished
  std::string finding;      // the last finding written
  std::string findingKind;  // "legal" or "hostile"
  std::vector<std::string> findingCalls;  // the last calls of its session
  std::vector<ReportedFinding> findings;  // every kind, in order found
  std::vector<ReportedFinding> notes;     // noted, not judged; each once
  Coverage coverage;                      // what the streamed sessions reached
  // Kept reproducers, each with the findings (kind and subject) it shows.
  std::vector<std::pair<std::string, std::vector<std::string>>> reproducers;
  bool finished = false;
  TestStatus status = TestStatus::kPassed;
  long failedSession = 0;
  std::string kind;
  std::string reason;
};

// A finding as it is known across sessions and children: its kind and
// subject ("block-not-freed globals").
std::string FactKey(const ::Finding& finding);
// Adds to *seen those of `facts` it lacks; true when there was one.
bool NoteNewFacts(const std::vector<std::string>& facts,
                  std::vector<std::string>* seen);

// How many calls around a finding are shown.
inline constexpr size_t kCallsShown = 12;

ProgressReport ReadProgress(const std::string& file);
