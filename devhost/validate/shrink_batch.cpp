/*
 * Writes and reads the batch file that gives a child its script, target key, time limit, legality
 * flag and candidates, and reads back the progress file the child writes one line at a time. A
 * progress line is a one-letter kind, a space and its text: B and E carry a candidate number, M a
 * message subject, D closes the innermost message, F a tab-separated fact, X a reason for
 * hostility. H lines come from HangLine, written by the watchdog. Every line is flushed as it is
 * written, so ReadCandidateOutcomes can tell from a cut-off file which candidate, and which
 * message in it, was running.
 */
#include "devhost/validate/shrink_batch.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <sstream>

#include "devhost/validate/baseline.h"
#include "devhost/validate/progress.h"

namespace {

// Tabs part the fields; a plug-in's names may hold one, or a line break.
std::string Field(std::string text) {
  // For example, "a\tb\nc" becomes "a b c", so one value never spills into the next field or line.
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

bool ReadLines(const std::string& file, std::vector<std::string>* lines) {
  FILE* in = fopen(file.c_str(), "rb");
  if (!in) return false;
  std::string line;
  // Carriage returns are dropped, so a file with CRLF line ends reads the same as one with LF.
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

}  // namespace

bool WriteCandidateBatch(const std::string& file, const CandidateBatch& batch,
                         std::string* error) {
  FILE* out = fopen(file.c_str(), "wb");
  if (!out) {
    *error = "cannot write the shrinker's batch \"" + file + "\" (" +
             strerror(errno) +
             "); check that the temporary folder is "
             "writable";
    return false;
  }
  fprintf(out, "script\t%s\ntarget\t%s\nseconds\t%g\nlegal\t%d\n",
          Field(batch.script).c_str(), Field(batch.target).c_str(),
          batch.seconds, batch.legalOnly ? 1 : 0);
  for (const Candidate& c : batch.candidates) {
    fprintf(out, "candidate");
    // A candidate {0, 2, 5} is written as "candidate 0 2 5", and an empty one as just "candidate".
    for (size_t step : c) fprintf(out, " %zu", step);
    fprintf(out, "\n");
  }
  // The result of fclose is checked because a buffered write error may only show when the file is
  // closed.
  bool ok = fclose(out) == 0;
  if (!ok)
    *error = "cannot finish writing the shrinker's batch \"" + file + "\"";
  return ok;
}

bool ReadCandidateBatch(const std::string& file, CandidateBatch* batch,
                        std::string* error) {
  std::vector<std::string> lines;
  if (!ReadLines(file, &lines)) {
    *error = "cannot read the shrinker's batch \"" + file + "\"";
    return false;
  }
  *batch = CandidateBatch{};
  for (const std::string& line : lines) {
    if (line.rfind("candidate", 0) == 0) {
      Candidate c;
      // The 9 skips "candidate"; parsing stops at the first word that is not a number.
      std::istringstream words(line.substr(9));
      for (size_t step; words >> step;) c.push_back(step);
      batch->candidates.push_back(c);
      continue;
    }
    std::vector<std::string> f = TabFields(line);
    // Padding to two fields turns a line with no tab into a key with an empty value; unknown keys
    // are ignored.
    f.resize(2);
    if (f[0] == "script")
      batch->script = f[1];
    else if (f[0] == "target")
      batch->target = f[1];
    else if (f[0] == "seconds")
      batch->seconds = atof(f[1].c_str());
    else if (f[0] == "legal")
      batch->legalOnly = f[1] == "1";
  }
  // Only the script is required; every other field keeps its default when missing.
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
  // With no open file, every report is silently dropped.
  if (!file_) return;
  fprintf(file_, "%c %s\n", kind, text.c_str());
  // The flush after every line is what leaves a complete record up to the last event when the
  // child dies.
  fflush(file_);
}

void CandidateWriter::Begin(size_t candidate) {
  Line('B', std::to_string(candidate));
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

void CandidateWriter::End(size_t candidate) {
  Line('E', std::to_string(candidate));
}

std::string HangLine(long candidate) {
  // Unlike Line, this carries its own line break, so the watchdog can write it as it stands.
  return "H " + std::to_string(candidate) + "\n";
}

std::vector<CandidateOutcome> ReadCandidateOutcomes(const std::string& file,
                                                    size_t count,
                                                    bool timedOut) {
  std::vector<CandidateOutcome> out(count);
  std::vector<std::string> lines;
  ReadLines(file, &lines);
  // count stands for no candidate in progress.
  size_t current = count;  // the candidate begun and not yet ended
  bool hung = timedOut;
  std::vector<std::string> messages;  // not yet answered, innermost last
  std::vector<ShrinkFact> facts;
  std::string hostile;
  for (const std::string& line : lines) {
    // Lines under two characters are skipped; a "D" line is written with its trailing space, so it
    // is kept.
    if (line.size() < 2) continue;
    std::string text = line.substr(2);
    // Every line's text is parsed as a number, but only B, E and H use it; text that is not a
    // number gives 0.
    size_t number = static_cast<size_t>(strtoul(text.c_str(), nullptr, 10));
    switch (line[0]) {
      case 'B':
        // A number outside the batch maps to count, as if nothing had begun.
        current = number < count ? number : count;
        messages.clear();
        facts.clear();
        hostile.clear();
        break;
      case 'M':
        messages.push_back(text);
        break;
      case 'D':
        if (!messages.empty()) messages.pop_back();
        break;
      case 'F': {
        std::vector<std::string> f = TabFields(text);
        f.resize(3);
        facts.push_back({f[0], f[1], f[2]});
        break;
      }
      case 'X':
        hostile = text;
        break;
      case 'E':
        // An E counts only for the candidate in progress; an unmatched E leaves its outcome
        // kNotReached.
        if (current < count && number == current) {
          out[current].kind = CandidateOutcome::kReplayed;
          out[current].facts = facts;
          out[current].hostile = hostile;
        }
        current = count;
        break;
      case 'H':
        // An H marks a hang only when it names the candidate in progress at that point; an earlier
        // timeout already counts as a hang.
        hung = hung || number == current;
        break;
    }
  }
  // A candidate begun and never ended stopped inside its innermost unanswered message, for example
  // the last M with no matching D; a candidate never begun stays kNotReached.
  if (current < count) {
    std::string subject = messages.empty() ? StopSubject("") : messages.back();
    std::string in =
        messages.empty() ? "outside a message" : "in the message " + subject;
    out[current].kind = CandidateOutcome::kStopped;
    out[current].facts = {
        hung ? ShrinkFact{kHangKind, subject, "the replay hung " + in}
             : ShrinkFact{kCrashKind, subject, "the replay crashed " + in}};
  }
  return out;
}
