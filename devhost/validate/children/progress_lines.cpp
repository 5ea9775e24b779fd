/*
 * Reads a child's progress file back into a ProgressReport. ReadProgress pulls the file in blocks
 * and cuts it at newlines, and ReadLine finds each line's row in the table by its letter and
 * passes the line, split into its text, first word and rest, to that row's reader. All readers
 * share one ProgressReading: the session begun last, which 'S' sets and every in-session row
 * writes into; the coverage counter that 'S' and 'E' close; and the last session's calls by trace
 * index. After the last line the counter is closed, and LastCalls turns those calls into the
 * report's last calls and unfinished message.
 */
#include "devhost/validate/children/progress_lines.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "devhost/core/host.h"

namespace {

// atol gives 0 for a field that is no number, so a garbled index lands on entry 0.
size_t Index(const std::string& number) {
  return static_cast<size_t>(atol(number.c_str()));
}

// A call of the last session, begun or ended, by its trace index.
void RecordCall(ProgressReading& r, size_t at, const std::string& text,
                bool done, bool message) {
  // An index past the trace's limit is dropped, so a garbled number cannot grow the vectors below
  // without bound.
  if (at > DevHost::kTraceLimit) return;
  if (r.calls.size() <= at) {
    // Room for many at once; the calls never made stay empty, unshown.
    size_t size = std::max(at + 1, r.calls.size() * 2);
    r.calls.resize(size);
    r.ended.resize(size);
    r.messages.resize(size);
  }
  r.calls[at] = text;
  r.ended[at] = done;
  // An ended call keeps the flag its begun line set.
  if (!done) r.messages[at] = message;
}

void SessionBegun(ProgressReading& r, const ProgressLine& line) {
  // The session before counts no more calls; the counter is pointed at this session's coverage
  // once its outcome exists.
  r.counter.Close();
  ProgressReport& report = r.report;
  report.outcomes.emplace_back();
  // The pointer into outcomes stays valid because outcomes grows only here, and it is replaced at
  // once.
  SessionOutcome* session = r.session = &report.outcomes.back();
  session->number = atol(line.first.c_str());
  size_t space = line.rest.find(' ');
  session->name = line.rest.substr(0, space);
  // "3 open-window first window" gives number 3, name "open-window", description "first window";
  // with no space the description is empty.
  session->description =
      space == std::string::npos ? "" : line.rest.substr(space + 1);
  r.counter = CoverageCounter(&session->coverage);
  report.lastSession = session->number;
  report.lastName = session->name;
  report.lastDescription = session->description;
  // The last-* fields and the call table describe the newest session only, so a hang or crash is
  // reported where it happened.
  report.lastStep.clear();
  report.lastHostile.clear();
  report.lastQuiet = false;
  r.calls.clear();
  r.ended.clear();
  r.messages.clear();
}

void Quiet(ProgressReading& r, const ProgressLine&) {
  r.session->quiet = r.report.lastQuiet = true;
}

void Step(ProgressReading& r, const ProgressLine& line) {
  r.report.lastStep = line.text;
}

void Hostile(ProgressReading& r, const ProgressLine& line) {
  r.report.lastHostile = line.text;
}

// 'C' and 'M' begin a call (a message), 'D' ends one.
void Call(ProgressReading& r, const ProgressLine& line) {
  std::vector<std::string>& f = r.fields;
  TabFieldsInto(line.rest, &f);
  // A line cut short still has its result or suite and operation, empty.
  f.resize(3);
  bool done = line.kind == 'D', message = line.kind == 'M';
  size_t index = Index(line.first);
  // The first field is the call's text; for 'D' the next two are its result and injected code,
  // otherwise its suite and operation.
  RecordCall(r, index, f[0], done, message);
  if (done)
    r.counter.Ended(index, f[1], f[2]);
  else
    r.counter.Begun(index, f[1], f[2], f[0], message);
}

void Action(ProgressReading& r, const ProgressLine& line) {
  // Any word but "hostile" counts as legal.
  std::string kind = line.first == "hostile" ? "hostile" : "legal";
  ++r.session->coverage.actions[line.rest][kind];
}

void CallsBegin(ProgressReading& r, const ProgressLine&) {
  // Only the calls after the last 'K' stay shown.
  r.session->calls.clear();
}

void CallShown(ProgressReading& r, const ProgressLine& line) {
  r.session->calls.push_back(line.text);
}

void SessionEnded(ProgressReading& r, const ProgressLine& line) {
  // The counter closes even on a garbled line; the session then stays not ended, as if the child
  // had died in it.
  r.counter.Close();
  long number = 0, injected = 0, imbalanced = 0;
  if (sscanf(line.text.c_str(), "%ld %ld %ld", &number, &injected,
             &imbalanced) != 3)
    return;
  r.session->ended = true;
  r.session->injected = injected;
  r.session->imbalanced = imbalanced != 0;
}

void Breach(ProgressReading& r, const ProgressLine& line) {
  std::vector<std::string> f = TabFields(line.text);
  f.resize(5);  // a line cut short keeps its words
  // The fields come as WORDS KIND SUBJECT legal|hostile TEXT, and the finding takes words, kind,
  // subject, text, hostile.
  r.session->breaches.push_back(
      {f[0], f[1], f[2], f[4], f[3] == "hostile", ""});
}

void Note(ProgressReading& r, const ProgressLine& line) {
  std::vector<std::string> f = TabFields(line.text);
  f.resize(3);
  // A note has no words of its own: its text stands for them.
  r.session->notes.push_back({f[2], f[0], f[1], f[2], false, ""});
}

void Reproducer(ProgressReading& r, const ProgressLine& line) {
  std::vector<std::string> fields = TabFields(line.text);
  // TabFields gives at least one field, even for an empty line, so the path is always there.
  r.session->reproducer = fields[0];
  r.session->facts.assign(fields.begin() + 1, fields.end());
}

void Reason(ProgressReading& r, const ProgressLine& line) {
  r.session->hostile = line.first == "hostile";
  r.session->reason = line.rest;
}

void TestVerdict(ProgressReading& r, const ProgressLine& line) {
  TestEvent event;
  event.skip = line.first == "skip";
  // "fail 3 no host" gives skip false, 3 sessions, reason "no host"; atol reads only the leading
  // number.
  event.sessions = atol(line.rest.c_str());
  size_t gap = line.rest.find(' ');
  event.reason = gap == std::string::npos ? "" : line.rest.substr(gap + 1);
  r.report.events.push_back(event);
}

void Finished(ProgressReading& r, const ProgressLine& line) {
  r.report.finished = line.text == "finished";
}

void Hung(ProgressReading& r, const ProgressLine& line) {
  // A watchdog's line counts only when it names the last session begun; once set, hung stays set.
  r.report.hung =
      r.report.hung || atol(line.text.c_str()) == r.report.lastSession;
}

constexpr bool kInSession = true;

}  // namespace

const std::vector<ProgressLineKind>& ProgressLineKinds() {
  static const std::vector<ProgressLineKind> kinds = {
      {'S', "NUMBER NAME DESCRIPTION", false, SessionBegun},
      {'Q', "", kInSession, Quiet},
      {'T', "STEP", false, Step},
      {'H', "ACTION", false, Hostile},
      {'A', "legal|hostile ACTION", kInSession, Action},
      {'M', "INDEX CALL\tSUITE\tOPERATION", kInSession, Call},
      {'C', "INDEX CALL\tSUITE\tOPERATION", kInSession, Call},
      {'N', "KIND\tSUBJECT\tTEXT", kInSession, Note},
      {'D', "INDEX CALL\tRESULT\tINJECTED", kInSession, Call},
      {'K', "", kInSession, CallsBegin},
      {'L', "CALL", kInSession, CallShown},
      {'P', "PATH\tFACT...", kInSession, Reproducer},
      {'E', "NUMBER INJECTED IMBALANCED", kInSession, SessionEnded},
      {'B', "WORDS\tKIND\tSUBJECT\tlegal|hostile\tTEXT", kInSession, Breach},
      {'F', "legal|hostile REASON", kInSession, Reason},
      {'Z', "skip|fail SESSIONS REASON", false, TestVerdict},
      {'R', "finished", false, Finished},
      {'W', "SESSION", false, Hung},
  };
  return kinds;
}

const ProgressLineKind* FindProgressLineKind(char kind) {
  for (const ProgressLineKind& row : ProgressLineKinds())
    if (row.kind == kind) return &row;
  return nullptr;
}

namespace {

void ReadLine(ProgressReading& reading, const std::string& line) {
  // A line needs its letter and the space after it; "Q " with no text passes.
  if (line.size() < 2) return;
  const ProgressLineKind* row = FindProgressLineKind(line[0]);
  // What belongs to a session needs one begun.
  if (!row || (row->inSession && !reading.session)) return;
  // Its strings kept from line to line: hundreds of thousands a long test.
  ProgressLine& read = reading.line;
  read.kind = line[0];
  // The text is what follows "X ".
  read.text.assign(line, 2);
  size_t space = read.text.find(' ');
  read.first.assign(read.text, 0, space);
  if (space == std::string::npos)
    read.rest.clear();
  else
    read.rest.assign(read.text, space + 1);
  row->read(reading, read);
}

// The last session's calls, those the plug-in never came back from marked,
// innermost last; and the message it was handling.
void LastCalls(const ProgressReading& r, ProgressReport* report) {
  for (size_t i = 0; i < r.calls.size(); ++i) {
    if (r.calls[i].empty()) continue;
    std::string text = r.calls[i];
    // A call that never ended is marked; when it was a message, its text without leading blanks
    // becomes the last message, the highest index winning.
    if (!r.ended[i]) {
      text += "  <- no answer: the plug-in never came back";
      if (r.messages[i])
        report->lastMessage =
            r.calls[i].substr(r.calls[i].find_first_not_of(' '));
    }
    report->lastCalls.push_back(text);
  }
  // Only the last kCallsShown remain: of 20 calls, the first 8 go.
  if (report->lastCalls.size() > kCallsShown)
    report->lastCalls.erase(report->lastCalls.begin(),
                            report->lastCalls.end() - kCallsShown);
}

}  // namespace

ProgressReport ReadProgress(const std::string& file) {
  ProgressReading reading;
  FILE* in = fopen(file.c_str(), "r");
  if (!in) return reading.report;
  // A long test streams hundreds of thousands of lines: read in blocks.
  std::vector<char> block(1 << 16);
  std::string line;
  size_t have = 0, at = 0;
  for (;;) {
    if (at == have) {
      have = fread(block.data(), 1, block.size(), in);
      at = 0;
      // A final line without its newline stays unread, as one still being written.
      if (have == 0) break;
    }
    const char* start = block.data() + at;
    const char* end = static_cast<const char*>(memchr(start, '\n', have - at));
    // A line that runs past the block is carried into the next read.
    if (!end) {
      line.append(start, have - at);
      at = have;
      continue;
    }
    line.append(start, static_cast<size_t>(end - start));
    // The newline itself is skipped.
    at += static_cast<size_t>(end - start) + 1;
    ReadLine(reading, line);
    line.clear();
  }
  fclose(in);
  // The last session's counter closes even when its 'E' line never came.
  reading.counter.Close();
  LastCalls(reading, &reading.report);
  return std::move(reading.report);
}
