// Known findings: a file of findings a project has accepted, each under an
// id that stays the same from run to run ("life_cycle/suite-not-held/AI
// Preference Suite"), so that they stop failing its runs while a new one
// still does.
#pragma once

#include <string>
#include <vector>

#include "devhost/validate/reports/report.h"

struct BaselineEntry {
  std::string id;
  std::string reason;
  int line = 0;
};

// The kinds a test's id may name beyond the host's findings: the plug-in
// never came back from a message, or ended the process.
inline constexpr const char* kCrashKind = "crash";
inline constexpr const char* kHangKind = "hang";

// "TEST/KIND/SUBJECT"; runs of blanks in the subject are one space, an
// empty subject is "-", so that the id reads back from a line.
std::string FindingId(const std::string& test, const std::string& kind,
                      const std::string& subject);
// The subject of a crash or hang: the message the plug-in was handling,
// without the entry point's name ("\"AI Menu\", \"AI Go\""), or "outside a
// message".
std::string StopSubject(const std::string& message);

// Reads one line of a baseline file. False with `error` saying what is
// wrong; true with an empty `entry->id` for a blank line or a comment.
bool ParseBaselineLine(const std::string& line, BaselineEntry* entry,
                       std::string* error);
// Reads the file; false with `error` naming the file, the line and what
// is wrong, before any test runs.
bool ReadBaseline(const std::string& file, std::vector<BaselineEntry>* out,
                  std::string* error);
// The file --write-baseline makes: every finding of the run, with the
// reason `known` gives it or one for the person to write (naming the seed
// and the session that found it).
std::string BaselineText(const std::vector<TestResult>& results,
                         const std::vector<BaselineEntry>& known,
                         const std::string& plugin, unsigned long long seed);

// Sorts the test's findings into known and new; a failed, crashed or hung
// test whose every finding is known becomes "known" (one that ran out of
// its budget stays "timed out").
void ApplyBaseline(const std::vector<BaselineEntry>& baseline,
                   const std::string& file, TestResult* result);
// The entries of tests that ran to their end that no finding of theirs
// matched.
std::vector<BaselineEntry> NoLongerFound(
    const std::vector<BaselineEntry>& baseline,
    const std::vector<TestResult>& results);
