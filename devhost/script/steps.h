// The session language as one table: every step and every expectation once,
// with the words it takes, what it needs, whether it leaves a result and the
// code that carries it out. The parser, the runner, the validator's
// reproducers and docs/session-scripts.md all go through it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "devhost/formats/text.h"

struct ScriptStep;
struct StepContext;

// What a step needs before it may run; a step whose need is not met fails
// with the reason instead of doing nothing.
enum class StepNeeds {
  kNothing,  // sets the host up: faults, quirks, lists, preferences
  kSession,  // a session that has not quit
  kLibrary,  // that, and the plug-in's library loaded: it sends messages
  kDialog,   // a session that has not quit, and the dialog its first word
             // names open
};

// What a step is to the code around the table, apart from its handler: the
// runner, and the validator reading its reproducers, ask the row instead of
// comparing verbs.
enum class StepRole {
  kOrdinary,
  kOpensHost,    // only first: the host comes up without launching the
                 // plug-in, which the script then starts itself
  kTemplate,     // given to the dialog model before the first step runs
  kQuit,         // waits for a modal dialog's step to end before it runs
  kFailsCalls,   // fails host calls from then on (judged as a host action)
  kSendsMessage  // sends a message (its handle judged as a host action)
};

// Carries the step out: false with *why when it could not, or (for an
// expectation) when what it expects does not hold; *why then says what
// was found.
using StepHandler = bool (*)(StepContext& context, const ScriptStep& step,
                             std::string* why);
// Checks the words a form ends in "..." leaves open; false with *why.
using StepTailCheck = bool (*)(const ScriptStep& step, std::string* why);

struct StepRow {
  // The verb, or for an expectation the word after "expect".
  const char* name;
  // The words after it, one field each: "s" any text, "n" a number, "c" a
  // code (a number, or a code's name as kHostErrNotFound), "a|b"
  // one of these words, "..." the rest, which `tail` checks.
  const char* form;
  // How it is written ("press DIALOG ID"), for errors and the docs.
  const char* usage;
  // What it does, or when it holds, in one line for the docs.
  const char* does;
  StepNeeds needs;
  // Real windows to look at: on a build without them the step is an error
  // (or skipped, and counted so, when the runner is told to).
  bool needsWindows;
  // Leaves a result for "expect result".
  bool leavesResult;
  StepTailCheck tail;  // null when the form says everything
  StepHandler handler;
  StepRole role = StepRole::kOrdinary;
};

// Whether every row of a table has its handler: each table asserts it at
// compile time, so a step without one cannot be built.
template <size_t N>
constexpr bool EveryRowHasAHandler(const StepRow (&rows)[N]) {
  for (const StepRow& row : rows)
    if (!row.handler) return false;
  return true;
}

// The steps, and the expectations, in the order the docs list them.
const std::vector<StepRow>& ActionRows();
const std::vector<StepRow>& ExpectationRows();
// The row of a verb, or of what "expect" checks; null when there is none.
const StepRow* FindAction(const std::string& verb);
const StepRow* FindExpectation(const std::string& what);

// The two tables as docs/session-scripts.md shows them, in Markdown: what
// lies there between "<!-- steps -->" and "<!-- /steps -->".
std::string StepTablesMarkdown();
