/*
 * Reads, checks, writes and applies a baseline: a file of accepted findings. Each line holds an id
 * TEST/KIND/SUBJECT, then a tab or two spaces, then why the finding is accepted. FindingId builds
 * the ids that results carry, and ReadBaseline checks each line through ParseBaselineLine.
 * ApplyBaseline turns a failing test whose findings are all listed into a known one. BaselineText
 * writes a file that the reader accepts, and NoLongerFound lists entries that a finished test did
 * not find again.
 */
#include "devhost/validate/reports/baseline.h"

#include <stdio.h>

#include <algorithm>

#include "devhost/core/finding.h"
#include "devhost/validate/tests/catalogue.h"

namespace {

const char* const kBlanks = " \t";

std::string Trim(const std::string& text) {
  size_t from = text.find_first_not_of(kBlanks);
  if (from == std::string::npos) return "";
  size_t to = text.find_last_not_of(kBlanks);
  return text.substr(from, to - from + 1);
}

// Every kind a test can fail with. A noted one fails nothing, so it never
// needs to be known.
bool KindFails(const std::string& kind) {
  // Crash and hang are checked first. The loop then covers only the FindingKind values 0 through
  // kProblem, so any kind accepted here must lie in that range.
  if (kind == kCrashKind || kind == kHangKind) return true;
  for (int k = 0; k <= static_cast<int>(FindingKind::kProblem); ++k) {
    auto kindOf = static_cast<FindingKind>(k);
    if (kindOf != FindingKind::kSuiteNotServed &&
        kind == FindingKindName(kindOf))
      return true;
  }
  return false;
}

// Lists the same kinds that KindFails accepts, with crash and hang last, for the error message.
std::string KindNames() {
  std::string names;
  for (int k = 0; k <= static_cast<int>(FindingKind::kProblem); ++k) {
    auto kind = static_cast<FindingKind>(k);
    if (kind != FindingKind::kSuiteNotServed)
      names += std::string(FindingKindName(kind)) + ", ";
  }
  return names + kCrashKind + ", " + kHangKind;
}

}  // namespace

std::string FindingId(const std::string& test, const std::string& kind,
                      const std::string& subject) {
  // Two blanks end the id on its line: the subject keeps single spaces.
  std::string words;
  // Runs of blanks, tabs and line breaks become one space, and leading ones are dropped. Test
  // "menus", kind "crash" and subject "  a\t\tb " give "menus/crash/a b".
  for (char c : subject) {
    bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank && (words.empty() || words.back() == ' ')) continue;
    words += blank ? ' ' : c;
  }
  if (!words.empty() && words.back() == ' ') words.pop_back();
  // An empty subject becomes "-", so the id still ends in a subject.
  return test + "/" + kind + "/" + (words.empty() ? "-" : words);
}

std::string StopSubject(const std::string& message) {
  // The subject is the text between the first '(' and the last ')': "stopped (x y)" gives "x y".
  size_t open = message.find('(');
  size_t close = message.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open)
    return message.empty() ? "outside a message" : message;
  return message.substr(open + 1, close - open - 1);
}

bool ParseBaselineLine(const std::string& text, BaselineEntry* entry,
                       std::string* error) {
  std::string line = text;
  // Drops the carriage return left by a file saved with CRLF line ends.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Cleared so that a blank or comment line returns true with an empty id, which ReadBaseline
  // skips.
  entry->id.clear();
  entry->reason.clear();
  std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] == '#') return true;
  size_t tab = trimmed.find('\t');
  // The id ends at the first tab or the first double space, whichever comes first. With neither,
  // end is npos and the reason is empty.
  size_t end = std::min(tab, trimmed.find("  "));
  std::string id = Trim(trimmed.substr(0, end));
  std::string reason =
      end == std::string::npos ? "" : Trim(trimmed.substr(end));
  if (reason.empty()) {
    *error = "\"" + id +
             "\" has no reason: write the id, two spaces and one line of why "
             "the finding is accepted";
    return false;
  }
  size_t slash = id.find('/');
  // Only the first two slashes split the id, so a subject may contain more: "a/b/c/d" has test
  // "a", kind "b" and subject "c/d".
  size_t second =
      slash == std::string::npos ? std::string::npos : id.find('/', slash + 1);
  // Rejects ids with fewer than two slashes, or with nothing after the second one, such as
  // "menus/crash/".
  if (second == std::string::npos || second + 1 == id.size()) {
    *error = "\"" + id +
             "\" is not an id: write TEST/KIND/SUBJECT as --write-baseline "
             "does, then two spaces and the reason";
    return false;
  }
  std::string test = id.substr(0, slash);
  std::string kind = id.substr(slash + 1, second - slash - 1);
  if (!FindValidationTest(test)) {
    *error =
        "\"" + id + "\" names no test \"" + test + "\"; --list shows the tests";
    return false;
  }
  // Checked before KindFails so that this kind gets its own message instead of "names no kind".
  if (kind == FindingKindName(FindingKind::kSuiteNotServed)) {
    *error = "\"" + id + "\": " + kind +
             " is only noted and never fails a test; remove the line";
    return false;
  }
  if (!KindFails(kind)) {
    *error = "\"" + id + "\" names no kind of finding \"" + kind +
             "\"; the kinds are " + KindNames();
    return false;
  }
  entry->id = id;
  entry->reason = reason;
  return true;
}

bool ReadBaseline(const std::string& file, std::vector<BaselineEntry>* out,
                  std::string* error) {
  FILE* in = fopen(file.c_str(), "rb");
  if (!in) {
    *error = "cannot read the baseline \"" + file +
             "\"; give a file that exists (--write-baseline makes one)";
    return false;
  }
  std::string line;
  int number = 0;
  bool ok = true;
  // Reads one character at a time. A last line without a newline is still parsed, and the loop
  // stops after the first bad line.
  for (int c = 0; ok && c != EOF;) {
    c = fgetc(in);
    if (c != '\n' && c != EOF) {
      line += static_cast<char>(c);
      continue;
    }
    if (c == EOF && line.empty()) break;
    // Every line is counted, blank and comment lines too, so an error names the line number an
    // editor shows.
    ++number;
    BaselineEntry entry;
    std::string what;
    if (!ParseBaselineLine(line, &entry, &what)) {
      *error = file + ":" + std::to_string(number) + ": " + what;
      ok = false;
    } else if (!entry.id.empty()) {
      auto twice = std::find_if(
          out->begin(), out->end(),
          [&](const BaselineEntry& e) { return e.id == entry.id; });
      if (twice != out->end()) {
        *error = file + ":" + std::to_string(number) + ": \"" + entry.id +
                 "\" is listed already on line " + std::to_string(twice->line) +
                 "; keep one of them";
        ok = false;
      }
      // Keeps the line number so that a later duplicate can say where the first one is.
      entry.line = number;
      out->push_back(entry);
    }
    line.clear();
  }
  fclose(in);
  return ok;
}

std::string BaselineText(const std::vector<TestResult>& results,
                         const std::vector<BaselineEntry>& known,
                         const std::string& plugin, unsigned long long seed) {
  // The text reads back through ParseBaselineLine: lines starting with "#" are comments, and no
  // entry's reason is empty.
  std::string out =
      "# Known findings of " + plugin +
      ", for quaso-devhost validate --baseline.\n"
      "# One a line: TEST/KIND/SUBJECT, two spaces, why it is accepted.\n";
  for (const TestResult& r : results)
    for (const std::string& id : r.ids) {
      // A reason already in the baseline is kept. A new id gets a reason naming the seed and, when
      // known, the first session that showed it; the person then replaces it.
      auto was =
          std::find_if(known.begin(), known.end(),
                       [&](const BaselineEntry& e) { return e.id == id; });
      // The session that showed it, so the person can run it again.
      std::string where;
      for (const ReportedFinding& f : r.findings)
        if (where.empty() && !f.session.empty() &&
            FindingId(r.name, f.kind, f.subject) == id)
          where = " in session " + f.session;
      out += id + "  " +
             (was != known.end() ? was->reason
                                 : "found by seed " + std::to_string(seed) +
                                       where + "; say why it is accepted") +
             "\n";
    }
  return out;
}

void ApplyBaseline(const std::vector<BaselineEntry>& baseline,
                   const std::string& file, TestResult* result) {
  // Each id goes to exactly one list, fresh or known.
  for (const std::string& id : result->ids) {
    auto entry =
        std::find_if(baseline.begin(), baseline.end(),
                     [&](const BaselineEntry& e) { return e.id == id; });
    if (entry == baseline.end())
      result->fresh.push_back(id);
    else
      result->known.push_back({id, entry->reason});
  }
  // A test stopped by its budget did not run to its end: knowing what it
  // found does not make it pass.
  if (!Fails(result->status) || result->status == TestStatus::kTimedOut ||
      !result->fresh.empty() || result->known.empty())
    return;
  result->status = TestStatus::kKnown;
  std::string reason = "every finding known to " + file + ": ";
  constexpr size_t kShown = 3;
  // At most three are shown: with five known ids, the reason lists three and ends "; and 2 more".
  for (size_t i = 0; i < result->known.size() && i < kShown; ++i)
    reason += (i ? "; " : "") + result->known[i].first + " (" +
              result->known[i].second + ")";
  if (result->known.size() > kShown)
    reason +=
        "; and " + std::to_string(result->known.size() - kShown) + " more";
  result->reason = reason;
}

std::vector<BaselineEntry> NoLongerFound(
    const std::vector<BaselineEntry>& baseline,
    const std::vector<TestResult>& results) {
  std::vector<BaselineEntry> out;
  for (const BaselineEntry& e : baseline) {
    // The test is the part of the id before its first slash.
    std::string test = e.id.substr(0, e.id.find('/'));
    // Sessions a budget cut short, or never began, found nothing either way.
    for (const TestResult& r : results)
      if (r.name == test && r.status != TestStatus::kSkipped &&
          r.status != TestStatus::kTimedOut &&
          std::find(r.ids.begin(), r.ids.end(), e.id) == r.ids.end())
        out.push_back(e);
  }
  return out;
}
