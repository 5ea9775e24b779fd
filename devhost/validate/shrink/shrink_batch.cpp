/*
 * Carries a shrinking job and its results between the validator and a replay child through
 * line-based, tab-separated text files. The parent writes a batch with WriteShrinkBatch: the
 * script, the hang limit, the keys already seen, and every candidate answered so far with its
 * facts. The child reads it back with ReadShrinkBatch and reports each candidate through
 * CandidateWriter as one-letter lines. ReadChildProgress rebuilds the answers from those lines,
 * and turns a candidate that was begun and never ended into a crash or a hang.
 */
#include "devhost/validate/shrink/shrink_batch.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <sstream>

#include "devhost/validate/children/progress.h"
#include "devhost/validate/reports/baseline.h"

namespace {

// Tabs part the fields; a plug-in's names may hold one, or a line break.
std::string Field(std::string text) {
  // Each tab, \n or \r becomes a space, so a field can neither split its record nor start a new
  // line; "a\tb" is written as "a b".
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

bool ReadLines(const std::string& file, std::vector<std::string>* lines) {
  FILE* in = fopen(file.c_str(), "rb");
  if (!in) return false;
  std::string line;
  // A \r is dropped, so a line ending in \r\n reads the same as one ending in \n.
  for (int c; (c = fgetc(in)) != EOF;) {
    if (c == '\n') {
      lines->push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += static_cast<char>(c);
    }
  }
  // A last line without its end was cut off by a crash: it says nothing.
  fclose(in);
  return true;
}

std::string StepsText(const Candidate& steps) {
  std::string text;
  for (size_t step : steps)
    text += (text.empty() ? "" : " ") + std::to_string(step);
  return text;
}

Candidate ParseSteps(const std::string& text) {
  Candidate steps;
  std::istringstream words(text);
  // Reading stops at the first word that is not a number, so "3 4 x 5" gives {3, 4}, and empty
  // text gives an empty candidate.
  for (size_t step; words >> step;) steps.push_back(step);
  return steps;
}

ShrinkFact ParseFact(const std::string& text) {
  std::vector<std::string> f = TabFields(text);
  // Padding to three fields lets a line with fewer tabs still parse, with the missing fields
  // empty.
  f.resize(3);
  return {f[0], f[1], f[2]};
}

void WriteFact(FILE* out, const char* prefix, const ShrinkFact& fact) {
  fprintf(out, "%s%s\t%s\t%s\n", prefix, Field(fact.kind).c_str(),
          Field(fact.subject).c_str(), Field(fact.text).c_str());
}

}  // namespace

ShrinkFact AsWritten(const ShrinkFact& fact) {
  return {Field(fact.kind), Field(fact.subject), Field(fact.text)};
}

bool WriteShrinkBatch(const std::string& file, const ShrinkBatch& batch,
                      std::string* error) {
  FILE* out = fopen(file.c_str(), "wb");
  if (!out) {
    *error = "cannot write the shrinker's batch \"" + file + "\" (" +
             strerror(errno) +
             "); check that the temporary folder is "
             "writable";
    return false;
  }
  // %g prints seconds in its shortest form, for example 5 as "5", which atof reads back.
  fprintf(out, "script\t%s\nseconds\t%g\n", Field(batch.script).c_str(),
          batch.seconds);
  for (const std::string& key : batch.seen)
    fprintf(out, "seen\t%s\n", Field(key).c_str());
  for (const Answered& a : batch.answered) {
    bool stopped = a.outcome.kind == CandidateOutcome::kStopped;
    // Each answer line is followed by its own fact lines; the reader adds every fact to the latest
    // answer, so this order must hold.
    fprintf(out, "answer\t%s\t%s\t%s\n", stopped ? "stopped" : "replayed",
            StepsText(a.steps).c_str(), Field(a.outcome.hostile).c_str());
    for (const ShrinkFact& f : a.outcome.facts) WriteFact(out, "fact\t", f);
  }
  bool ok = fclose(out) == 0;
  if (!ok)
    *error = "cannot finish writing the shrinker's batch \"" + file + "\"";
  return ok;
}

bool ReadShrinkBatch(const std::string& file, ShrinkBatch* batch,
                     std::string* error) {
  std::vector<std::string> lines;
  if (!ReadLines(file, &lines)) {
    *error = "cannot read the shrinker's batch \"" + file + "\"";
    return false;
  }
  *batch = ShrinkBatch{};
  // Each line splits at its first tab into a name and the rest; lines with an unknown name are
  // ignored.
  for (const std::string& line : lines) {
    size_t tab = line.find('\t');
    std::string name = line.substr(0, tab);
    std::string rest = tab == std::string::npos ? "" : line.substr(tab + 1);
    if (name == "script") {
      batch->script = rest;
    } else if (name == "seconds") {
      batch->seconds = atof(rest.c_str());
    } else if (name == "seen") {
      batch->seen.push_back(rest);
    } else if (name == "answer") {
      std::vector<std::string> f = TabFields(rest);
      f.resize(3);
      Answered a;
      a.steps = ParseSteps(f[1]);
      // Any state other than "stopped" reads as replayed.
      a.outcome.kind = f[0] == "stopped" ? CandidateOutcome::kStopped
                                         : CandidateOutcome::kReplayed;
      a.outcome.hostile = f[2];
      batch->answered.push_back(a);
    } else if (name == "fact" && !batch->answered.empty()) {
      batch->answered.back().outcome.facts.push_back(ParseFact(rest));
    }
  }
  // The script is the only field the batch must name.
  if (batch->script.empty()) {
    *error = "the shrinker's batch \"" + file + "\" names no script";
    return false;
  }
  return true;
}

CandidateWriter::CandidateWriter(const std::string& file) {
  file_ = fopen(file.c_str(), "wb");
}

CandidateWriter::~CandidateWriter() {
  if (file_) fclose(file_);
}

void CandidateWriter::Line(char kind, const std::string& text) {
  if (!file_) return;
  fprintf(file_, "%c %s\n", kind, text.c_str());
  // Flushing after each line lets the parent see the file grow while the child runs, and a crash
  // still leaves every earlier line in the file.
  fflush(file_);
}

void CandidateWriter::Begin(size_t number, const Candidate& steps) {
  Line('B', std::to_string(number) + "\t" + StepsText(steps));
}

void CandidateWriter::MessageBegun(const std::string& subject) {
  Line('M', Field(subject));
}

void CandidateWriter::MessageEnded() { Line('D', ""); }

void CandidateWriter::Fact(const ShrinkFact& fact) {
  Line('F',
       Field(fact.kind) + "\t" + Field(fact.subject) + "\t" + Field(fact.text));
}

void CandidateWriter::Hostile(const std::string& why) { Line('X', Field(why)); }

void CandidateWriter::End(size_t number) { Line('E', std::to_string(number)); }

void CandidateWriter::Kept(const Candidate& steps) {
  Line('K', StepsText(steps));
}

// ReadChildProgress honours an H line only when its number is that of the candidate currently
// begun.
std::string HangLine(long candidate) {
  return "H " + std::to_string(candidate) + "\n";
}

ChildProgress ReadChildProgress(const std::string& file, bool timedOut) {
  ChildProgress progress;
  std::vector<std::string> lines;
  ReadLines(file, &lines);
  bool begun = false;  // a candidate begun and not yet ended
  size_t current = 0;  // its number
  Answered answer;
  bool hung = timedOut;
  std::vector<std::string> messages;  // not yet answered, innermost last
  for (const std::string& line : lines) {
    // Each line is a letter, a space and its text; anything shorter is skipped, and the leading
    // number matters only to the letters that carry one.
    if (line.size() < 2) continue;
    std::string text = line.substr(2);
    size_t number = static_cast<size_t>(strtoul(text.c_str(), nullptr, 10));
    switch (line[0]) {
      case 'B': {
        size_t tab = text.find('\t');
        begun = true;
        current = number;
        answer = Answered{};
        answer.steps =
            ParseSteps(tab == std::string::npos ? "" : text.substr(tab + 1));
        messages.clear();
        // The hang mark is reset to timedOut for each new candidate, so an H line for an earlier
        // candidate never marks a later one.
        hung = timedOut;
        break;
      }
      case 'M':
        messages.push_back(text);
        break;
      case 'D':
        if (!messages.empty()) messages.pop_back();
        break;
      case 'F':
        answer.outcome.facts.push_back(ParseFact(text));
        break;
      case 'X':
        answer.outcome.hostile = text;
        break;
      case 'E':
        // An E line with another number, or with no candidate begun, records nothing, yet it still
        // ends the open candidate.
        if (begun && number == current) {
          answer.outcome.kind = CandidateOutcome::kReplayed;
          progress.answered.push_back(answer);
        }
        begun = false;
        break;
      case 'H':
        hung = hung || (begun && number == current);
        break;
      case 'K':
        progress.finished = true;
        progress.kept = ParseSteps(text);
        break;
    }
  }
  // A candidate left open stopped its child. It counts as a hang when the child timed out or an H
  // line named it, and as a crash otherwise. Its facts become that single stop fact, placed in the
  // innermost message still open: after M a, M b, D that message is "a".
  if (begun) {
    std::string subject = messages.empty() ? StopSubject("") : messages.back();
    std::string in =
        messages.empty() ? "outside a message" : "in the message " + subject;
    answer.outcome.kind = CandidateOutcome::kStopped;
    answer.outcome.facts = {
        hung ? ShrinkFact{kHangKind, subject, "the replay hung " + in}
             : ShrinkFact{kCrashKind, subject, "the replay crashed " + in}};
    answer.outcome.hostile.clear();
    progress.answered.push_back(answer);
  }
  return progress;
}
