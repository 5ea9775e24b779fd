/*
 * Writes and reads a child's progress file. Each record is one line: a kind letter, a space and
 * text, flushed at once. Each ProgressWriter method formats its fields through Line. ReadProgress
 * replays the whole file into a ProgressReport: later lines overwrite the "last" fields, and end
 * records add to the totals.
 */
#include "devhost/validate/progress.h"

#include <stdlib.h>

#include <algorithm>

namespace {
// A newline inside a text would split its record, because ReadProgress ends a record at each '\n'.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}
}  // namespace

ProgressWriter::ProgressWriter(const std::string& file) {
  // A failed open also leaves file_ null, so every later line is dropped.
  if (!file.empty()) file_ = fopen(file.c_str(), "w");
}

ProgressWriter::~ProgressWriter() {
  if (file_) fclose(file_);
}

void ProgressWriter::Line(char kind, const std::string& text) {
  if (!file_) return;
  fprintf(file_, "%c %s\n", kind, OneLine(text).c_str());
  fflush(file_);
}

void ProgressWriter::SessionStart(long number, const std::string& description) {
  Line('S', std::to_string(number) + " " + description);
}

void ProgressWriter::Step(const std::string& what) { Line('T', what); }

void ProgressWriter::SessionEnd(long number, long injected, bool imbalanced) {
  // Session 3, with 2 injected failures and left imbalanced, is written as "E 3 2 1".
  Line('E', std::to_string(number) + " " + std::to_string(injected) + " " +
                (imbalanced ? "1" : "0"));
}

void ProgressWriter::Breach(const std::string& what) { Line('B', what); }

void ProgressWriter::Finding(const std::string& reason) { Line('F', reason); }

void ProgressWriter::Result(const std::string& status, long session,
                            const std::string& reason) {
  Line('R', status + " " + std::to_string(session) + " " + reason);
}

ProgressReport ReadProgress(const std::string& file) {
  ProgressReport report;
  FILE* in = fopen(file.c_str(), "r");
  // A missing file reads as an empty report whose finished is false.
  if (!in) return report;
  std::string line;
  for (int c; (c = fgetc(in)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    // Skips the kind letter and its space. Shorter lines and unknown kinds are ignored.
    if (line.size() >= 2) {
      std::string text = line.substr(2);
      size_t space = text.find(' ');
      std::string first = text.substr(0, space);
      std::string rest =
          space == std::string::npos ? "" : text.substr(space + 1);
      switch (line[0]) {
        case 'S':
          ++report.sessions;
          report.lastSession = atol(first.c_str());
          report.lastDescription = rest;
          // A new session starts with no step, so lastStep never names a step from an earlier
          // session.
          report.lastStep.clear();
          break;
        case 'T':
          report.lastStep = text;
          break;
        case 'E': {
          long number = 0, injected = 0, imbalanced = 0;
          // Only an end record with all three numbers counts toward the totals.
          if (sscanf(text.c_str(), "%ld %ld %ld", &number, &injected,
                     &imbalanced) == 3) {
            report.injected += injected;
            report.imbalances += imbalanced;
          }
          break;
        }
        case 'B':
          report.breaches.push_back(text);
          break;
        case 'F':
          report.finding = text;
          break;
        case 'R':
          report.finished = true;
          report.status = first;
          report.failedSession = atol(rest.c_str());
          // "R failed 3 no reply" gives status "failed", session 3 and reason "no reply".
          report.reason =
              rest.substr(std::min(rest.size(), rest.find(' ') + 1));
          break;
      }
    }
    line.clear();
  }
  fclose(in);
  return report;
}
