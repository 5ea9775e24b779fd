// The kinds of line a child writes to its progress file, as one table: a
// row gives a kind's letter, its fields and the code that reads it into the
// report. A new kind of line is a row here and the ProgressWriter method
// that writes it.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "devhost/validate/children/progress.h"
#include "devhost/validate/coverage/coverage.h"

// One line as read: its letter and what follows "X ", and that split at
// its first space.
struct ProgressLine {
  char kind = 0;
  std::string text;
  std::string first;
  std::string rest;
};

// What ReadProgress keeps while it reads a file.
struct ProgressReading {
  ProgressReport report;
  SessionOutcome* session = nullptr;  // the session begun last, if any
  // The last session's calls by trace index, whether each came back, and
  // whether it was a message.
  std::vector<std::string> calls;
  std::vector<bool> ended, messages;
  // The line read last and a call line's fields, their strings reused.
  ProgressLine line;
  std::vector<std::string> fields;
  // Calls before any session (none today) are counted nowhere.
  Coverage nowhere;
  CoverageCounter counter{&nowhere};
};

using ProgressLineReader = void (*)(ProgressReading& reading,
                                    const ProgressLine& line);

struct ProgressLineKind {
  char kind;
  // The fields after the letter, for the reader of the file and the docs;
  // "\t" parts fields that may hold spaces.
  const char* fields;
  // Belongs to a session: read only after a session has begun.
  bool inSession;
  ProgressLineReader read;
};

// Every kind of line of a progress file, in the order a session writes them.
const std::vector<ProgressLineKind>& ProgressLineKinds();
// The row of a letter; null when there is none.
const ProgressLineKind* FindProgressLineKind(char kind);
