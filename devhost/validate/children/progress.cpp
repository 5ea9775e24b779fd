#include "devhost/validate/children/progress.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "devhost/core/host.h"

namespace {
// Tabs part the fields of a line; a plug-in's names may hold one.
std::string Field(std::string text) {
  for (char& c : text)
    if (c == '\t') c = ' ';
  return text;
}

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}
}  // namespace

ProgressWriter::ProgressWriter(const std::string& file) {
  if (!file.empty()) file_ = fopen(file.c_str(), "w");
}

ProgressWriter::~ProgressWriter() {
  if (file_) fclose(file_);
}

void ProgressWriter::Line(char kind, const std::string& text) {
  if (!file_) return;
  // One write a line: a watchdog's line, from another thread, never lands
  // inside it (a formatted print may write a line in pieces).
  std::string line = std::string(1, kind) + " " + OneLine(text) + "\n";
  fwrite(line.data(), 1, line.size(), file_);
  fflush(file_);
}

void ProgressWriter::SessionStart(long number, const std::string& name,
                                  const std::string& description) {
  Line('S', std::to_string(number) + " " + name + " " + description);
}

void ProgressWriter::Step(const std::string& what) { Line('T', what); }

void ProgressWriter::Hostile(const std::string& what) { Line('H', what); }

void ProgressWriter::Action(const char* name, bool hostile) {
  Line('A', std::string(hostile ? "hostile " : "legal ") + name);
}

void ProgressWriter::CallBegun(size_t index, const TraceEntry& entry) {
  // 'M' begins a message: the entry point's name says nothing of that. The
  // suite and operation follow for the map of what the run reached.
  Line(entry.message ? 'M' : 'C',
       std::to_string(index) + " " + Field(entry.Line()) + "\t" +
           Field(entry.suite) + "\t" + Field(entry.operation));
}

void ProgressWriter::Note(const ::Finding& fact) {
  Line('N', std::string(FindingKindName(fact.kind)) + "\t" +
                Field(fact.subject) + "\t" + Field(fact.text));
}

void ProgressWriter::CallEnded(size_t index, const TraceEntry& entry) {
  // Then the answer alone, and the code the host failed the call with.
  Line('D', std::to_string(index) + " " + Field(entry.Line()) + "\t" +
                Field(entry.result) + "\t" +
                (entry.fault ? RenderCode(entry.injected) : std::string()));
}

void ProgressWriter::Calls(const Trace& trace, size_t from) {
  Line('K', "");
  const auto& entries = trace.Entries();
  for (size_t i = from; i < entries.size() && i < from + kCallsShown; ++i)
    Line('L', entries[i].Line());
}

void ProgressWriter::Reproducer(const std::string& path,
                                const std::vector<std::string>& facts) {
  std::string line = Field(path);
  for (const std::string& fact : facts) line += "\t" + Field(fact);
  Line('P', line);
}

void ProgressWriter::SessionEnd(long number, long injected, bool imbalanced) {
  Line('E', std::to_string(number) + " " + std::to_string(injected) + " " +
                (imbalanced ? "1" : "0"));
}

void ProgressWriter::Breach(const std::string& what, const ::Finding& fact,
                            bool hostile) {
  Line('B', Field(what) + "\t" + FindingKindName(fact.kind) + "\t" +
                Field(fact.subject) + "\t" + (hostile ? "hostile" : "legal") +
                "\t" + Field(fact.text));
}

void ProgressWriter::Finding(const std::string& reason,
                             const std::string& kind) {
  Line('F', kind + " " + reason);
}

void ProgressWriter::Quiet() { Line('Q', ""); }

void ProgressWriter::TestVerdict(bool skip, long sessions,
                                 const std::string& reason) {
  Line('Z', std::string(skip ? "skip " : "fail ") + std::to_string(sessions) +
                " " + reason);
}

void ProgressWriter::Finished() { Line('R', "finished"); }

namespace {
std::string Wall(double wall) {
  char text[32];
  snprintf(text, sizeof text, "%.6f", wall);
  return text;
}
}  // namespace

void ProgressWriter::ChildStarted(double wall) { Line('G', Wall(wall)); }

void ProgressWriter::JobBegun(size_t job, double wall) {
  Line('J', "begun " + std::to_string(job) + " " + Wall(wall));
}

void ProgressWriter::JobEnded(size_t job, double wall) {
  Line('J', "ended " + std::to_string(job) + " " + Wall(wall));
}

ChildLog ReadChildLog(const std::string& file) {
  ChildLog log;
  FILE* in = fopen(file.c_str(), "r");
  if (!in) return log;
  char line[128];
  char word[16];
  unsigned long job = 0;
  double wall = 0;
  // A line still being written is read again next time, whole.
  while (fgets(line, sizeof line, in) && strchr(line, '\n')) {
    if (line[0] == 'G' && sscanf(line, "G %lf", &wall) == 1) {
      log.started = wall;
    } else if (line[0] == 'J' &&
               sscanf(line, "J %15s %lu %lf", word, &job, &wall) == 3) {
      std::vector<double>& times =
          strcmp(word, "begun") == 0 ? log.begun : log.ended;
      // Jobs run in order: the line of job N comes when N of them have.
      if (job == times.size()) times.push_back(wall);
    }
  }
  fclose(in);
  return log;
}

std::string SessionHangLine(long session) {
  return "W " + std::to_string(session) + "\n";
}

std::vector<std::string> TabFields(const std::string& text) {
  std::vector<std::string> fields;
  for (size_t at = 0, tab; at <= text.size(); at = tab + 1) {
    tab = text.find('\t', at);
    if (tab == std::string::npos) tab = text.size();
    fields.push_back(text.substr(at, tab - at));
  }
  return fields;
}

std::string FactKey(const ::Finding& finding) {
  return std::string(FindingKindName(finding.kind)) + " " + finding.subject;
}

bool NoteNewFacts(const std::vector<std::string>& facts,
                  std::vector<std::string>* seen) {
  bool news = false;
  for (const std::string& fact : facts)
    if (std::find(seen->begin(), seen->end(), fact) == seen->end()) {
      seen->push_back(fact);
      news = true;
    }
  return news;
}

ProgressReport ReadProgress(const std::string& file) {
  ProgressReport report;
  FILE* in = fopen(file.c_str(), "r");
  if (!in) return report;
  std::string line;
  // The last session's calls by trace index, and whether each came back.
  std::vector<std::string> calls;
  std::vector<bool> ended, messages;
  // Calls before any session (none today) are counted nowhere.
  Coverage nowhere;
  CoverageCounter counter(&nowhere);
  SessionOutcome* session = nullptr;
  auto call = [&](const std::string& index, const std::string& text, bool done,
                  bool message) {
    size_t at = static_cast<size_t>(atol(index.c_str()));
    if (at > DevHost::kTraceLimit) return;
    if (calls.size() <= at) {
      calls.resize(at + 1);
      ended.resize(at + 1);
      messages.resize(at + 1);
    }
    calls[at] = text;
    ended[at] = done;
    if (!done) messages[at] = message;
  };
  // A long test streams hundreds of thousands of lines: read in blocks.
  std::vector<char> block(1 << 16);
  size_t have = 0, at = 0;
  for (;;) {
    if (at == have) {
      have = fread(block.data(), 1, block.size(), in);
      at = 0;
      if (have == 0) break;
    }
    const char* start = block.data() + at;
    const char* end = static_cast<const char*>(memchr(start, '\n', have - at));
    if (!end) {
      line.append(start, have - at);
      at = have;
      continue;
    }
    line.append(start, static_cast<size_t>(end - start));
    at += static_cast<size_t>(end - start) + 1;
    if (line.size() >= 2) {
      std::string text = line.substr(2);
      size_t space = text.find(' ');
      std::string first = text.substr(0, space);
      std::string rest =
          space == std::string::npos ? "" : text.substr(space + 1);
      // What belongs to a session needs one begun.
      if (!session && strchr("QEBFKLPNCMDA", line[0])) {
        line.clear();
        continue;
      }
      switch (line[0]) {
        case 'S':
          counter.Close();
          report.outcomes.emplace_back();
          session = &report.outcomes.back();
          session->number = atol(first.c_str());
          session->name = rest.substr(0, rest.find(' '));
          session->description = rest.find(' ') == std::string::npos
                                     ? ""
                                     : rest.substr(rest.find(' ') + 1);
          counter = CoverageCounter(&session->coverage);
          report.lastSession = session->number;
          report.lastName = session->name;
          report.lastDescription = session->description;
          report.lastStep.clear();
          report.lastHostile.clear();
          report.lastQuiet = false;
          calls.clear();
          ended.clear();
          messages.clear();
          break;
        case 'Q':
          session->quiet = report.lastQuiet = true;
          break;
        case 'T':
          report.lastStep = text;
          break;
        case 'H':
          report.lastHostile = text;
          break;
        case 'C':
        case 'M':
        case 'D': {
          std::vector<std::string> f = TabFields(rest);
          f.resize(3);
          call(first, f[0], line[0] == 'D', line[0] == 'M');
          size_t index = static_cast<size_t>(atol(first.c_str()));
          if (line[0] == 'D')
            counter.Ended(index, f[1], f[2]);
          else
            counter.Begun(index, f[1], f[2], f[0], line[0] == 'M');
          break;
        }
        case 'A': {
          std::string kind = first == "hostile" ? "hostile" : "legal";
          ++session->coverage.actions[rest][kind];
          break;
        }
        case 'K':
          session->calls.clear();
          break;
        case 'L':
          session->calls.push_back(text);
          break;
        case 'E': {
          counter.Close();
          long number = 0, injected = 0, imbalanced = 0;
          if (sscanf(text.c_str(), "%ld %ld %ld", &number, &injected,
                     &imbalanced) == 3) {
            session->ended = true;
            session->injected = injected;
            session->imbalanced = imbalanced != 0;
          }
          break;
        }
        case 'B': {
          std::vector<std::string> f = TabFields(text);
          f.resize(5);  // a line cut short keeps its words
          session->breaches.push_back(
              {f[0], f[1], f[2], f[4], f[3] == "hostile"});
          break;
        }
        case 'N': {
          std::vector<std::string> f = TabFields(text);
          f.resize(3);
          session->notes.push_back({f[2], f[0], f[1], f[2], false});
          break;
        }
        case 'P': {
          std::vector<std::string> fields = TabFields(text);
          session->reproducer = fields[0];
          session->facts.assign(fields.begin() + 1, fields.end());
          break;
        }
        case 'F':
          session->hostile = first == "hostile";
          session->reason = rest;
          break;
        case 'Z': {
          TestEvent event;
          event.skip = first == "skip";
          event.sessions = atol(rest.c_str());
          size_t gap = rest.find(' ');
          event.reason = gap == std::string::npos ? "" : rest.substr(gap + 1);
          report.events.push_back(event);
          break;
        }
        case 'R':
          report.finished = text == "finished";
          break;
        case 'W':
          report.hung = report.hung || atol(text.c_str()) == report.lastSession;
          break;
      }
    }
    line.clear();
  }
  fclose(in);
  counter.Close();
  // The calls the plug-in never came back from, innermost last.
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].empty()) continue;
    std::string text = calls[i];
    if (!ended[i]) {
      text += "  <- no answer: the plug-in never came back";
      if (messages[i])
        report.lastMessage = calls[i].substr(calls[i].find_first_not_of(' '));
    }
    report.lastCalls.push_back(text);
  }
  if (report.lastCalls.size() > kCallsShown)
    report.lastCalls.erase(report.lastCalls.begin(),
                           report.lastCalls.end() - kCallsShown);
  return report;
}
