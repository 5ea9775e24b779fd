#include "devhost/validate/children/progress.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>

#include "devhost/core/guarded_heap.h"
#include "devhost/core/host.h"

#ifndef _WIN32
#include <signal.h>
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/common_interface_defs.h>
#define QUASO_SANITIZER_DEATH_CALLBACK 1
#endif
#endif

namespace {
// The files of the writers alive (a child has its own and its job's).
constexpr int kOpenFiles = 4;
std::atomic<FILE*> gOpenFiles[kOpenFiles];
// The writer whose session runs now, for a report that ends the child.
ProgressWriter* gInSession = nullptr;

// The lines of host calls and messages come by the hundred a session; the
// validator reads them only after the child's session or its end.
bool WaitsInBuffer(char kind) {
  return kind == 'C' || kind == 'D' || kind == 'M';
}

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

// From `from` on, what would part fields (tabs) or lines made blanks:
// Field and OneLine in place, for the lines of calls, which come by the
// hundred a session and are built in one string.
void Blank(std::string* line, size_t from, bool tabs = true) {
  for (size_t i = from; i < line->size(); ++i) {
    char& c = (*line)[i];
    if (c == '\n' || c == '\r' || (tabs && c == '\t')) c = ' ';
  }
}

void AddField(std::string* line, const std::string& text) {
  size_t from = line->size();
  *line += text;
  Blank(line, from);
}

// "K INDEX CALL", the call's line as the trace shows it.
std::string CallLine(char kind, size_t index, const TraceEntry& entry) {
  std::string line;
  line.reserve(160);
  line += kind;
  line += ' ';
  line += std::to_string(index);
  line += ' ';
  size_t from = line.size();
  entry.AppendLine(&line);
  Blank(&line, from);
  return line;
}
}  // namespace

ProgressWriter::ProgressWriter(const std::string& file) {
  if (!file.empty()) file_ = fopen(file.c_str(), "w");
  if (!file_) return;
  setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  for (std::atomic<FILE*>& slot : gOpenFiles) {
    FILE* none = nullptr;
    if (slot.compare_exchange_strong(none, file_)) return;
  }
  setvbuf(file_, nullptr, _IONBF, 0);  // no slot: nothing may wait
}

ProgressWriter::~ProgressWriter() {
  if (gInSession == this) gInSession = nullptr;
  if (!file_) return;
  for (std::atomic<FILE*>& slot : gOpenFiles) {
    FILE* mine = file_;
    slot.compare_exchange_strong(mine, nullptr);
  }
  fclose(file_);
}

void ProgressWriter::Line(char kind, const std::string& text) {
  if (!file_) return;
  Write(kind, std::string(1, kind) + " " + OneLine(text) + "\n");
}

void ProgressWriter::Write(char kind, const std::string& line) {
  // One write a line: a watchdog's line, from another thread, never lands
  // inside it (a formatted print may write a line in pieces).
  fwrite(line.data(), 1, line.size(), file_);
  if (!WaitsInBuffer(kind)) fflush(file_);
}

void ProgressWriter::SessionStart(long number, const std::string& name,
                                  const std::string& description) {
  Line('S', std::to_string(number) + " " + name + " " + description);
  gInSession = this;
}

void ProgressWriter::Step(const std::string& what) { Line('T', what); }

void ProgressWriter::Hostile(const std::string& what) { Line('H', what); }

void ProgressWriter::Action(const char* name, bool hostile) {
  Line('A', std::string(hostile ? "hostile " : "legal ") + name);
}

void ProgressWriter::CallBegun(size_t index, const TraceEntry& entry) {
  if (!file_) return;
  // 'M' begins a message: the entry point's name says nothing of that. The
  // suite and operation follow for the map of what the run reached.
  char kind = entry.message ? 'M' : 'C';
  std::string line = CallLine(kind, index, entry);
  line += '\t';
  AddField(&line, entry.suite);
  line += '\t';
  AddField(&line, entry.operation);
  line += '\n';
  Write(kind, line);
}

void ProgressWriter::Note(const ::Finding& fact) {
  Line('N', std::string(FindingKindName(fact.kind)) + "\t" +
                Field(fact.subject) + "\t" + Field(fact.text));
}

void ProgressWriter::CallEnded(size_t index, const TraceEntry& entry) {
  if (!file_) return;
  // Then the answer alone, and the code the host failed the call with.
  std::string line = CallLine('D', index, entry);
  line += '\t';
  AddField(&line, entry.result);
  line += '\t';
  if (entry.fault) {
    size_t from = line.size();
    line += RenderCode(entry.injected);
    Blank(&line, from, false);
  }
  line += '\n';
  Write('D', line);
}

std::vector<std::string> CallsShown(const Trace& trace, size_t from) {
  std::vector<std::string> lines;
  const auto& entries = trace.Entries();
  for (size_t i = from; i < entries.size() && i < from + kCallsShown; ++i)
    lines.push_back(entries[i].Line());
  return lines;
}

void ProgressWriter::Calls(const Trace& trace, size_t from) {
  Line('K', "");
  for (const std::string& call : CallsShown(trace, from)) Line('L', call);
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
  TabFieldsInto(text, &fields);
  return fields;
}

void TabFieldsInto(const std::string& text, std::vector<std::string>* fields) {
  size_t n = 0;
  for (size_t at = 0, tab; at <= text.size(); at = tab + 1, ++n) {
    tab = text.find('\t', at);
    if (tab == std::string::npos) tab = text.size();
    if (fields->size() <= n) fields->emplace_back();
    (*fields)[n].assign(text, at, tab - at);
  }
  fields->resize(n);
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

void FlushProgress() {
  for (std::atomic<FILE*>& slot : gOpenFiles)
    if (FILE* file = slot.load()) fflush(file);
}

#ifndef _WIN32
namespace {
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
struct sigaction gBefore[NSIG];

void OnFatalSignal(int number, siginfo_t* info, void*) {
  FlushProgress();
  sigaction(number, &gBefore[number], nullptr);
  // A fault comes again when its instruction runs again, to the handler
  // that was there before (the sanitizer's) or the default; a signal sent
  // (abort's) is sent again.
  if (info->si_code <= 0) raise(number);
}
}  // namespace
#endif

namespace {
// The sanitizer stopped the plug-in at a guarded block: the block it
// names is the session's breach, written before the child ends.
void BreachAtTheReport(const ::Finding& found) {
  if (gInSession) gInSession->Breach(found.text, found, false);
  FlushProgress();
}
}  // namespace

void FlushProgressOnCrash() {
  GuardedHeap::onSanitizerReport = BreachAtTheReport;
#ifndef _WIN32
  for (int number : kFatalSignals) {
    struct sigaction action = {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, &gBefore[number]);
  }
#endif
#ifdef QUASO_SANITIZER_DEATH_CALLBACK
  // A sanitizer that keeps its own handlers (or reports a fault that is no
  // signal) calls this before the child ends.
  __sanitizer_set_death_callback(FlushProgress);
#endif
}
