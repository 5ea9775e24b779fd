// What the validator and its replay child tell each other while a
// reproducer is shrunk: what the child is to do and what earlier children
// learnt (a file the child reads), and what each candidate it replays showed
// (a file the child writes a line at a time, flushed before the next thing
// happens, so that a crash or a hang leaves behind the candidate it was in
// and the message it was handling).
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

#include "devhost/validate/shrink/ddmin.h"

// A finding as the shrinker compares them: "crash" and "hang" are kinds
// too, their subject the message being handled.
struct ShrinkFact {
  std::string kind;
  std::string subject;
  std::string text;
  // "KIND SUBJECT", as FactKey writes a finding.
  std::string Key() const { return kind + " " + subject; }
};

// `fact` as it reads back from the files: tabs and line breaks become
// spaces. The child compares its own facts in this form too, so that a
// child started again judges as the one before it did.
ShrinkFact AsWritten(const ShrinkFact& fact);

struct CandidateOutcome {
  enum Kind { kNotReached, kReplayed, kStopped } kind = kNotReached;
  // Replayed: what it showed. Stopped: one fact, the crash or the hang.
  std::vector<ShrinkFact> facts;
  std::string hostile;  // why it was hostile; empty when legal
};

// A candidate replayed: indices into the script's steps between
// "no-launch" and the first expectation (ReproducerScript::body).
struct Answered {
  Candidate steps;
  CandidateOutcome outcome;
};

struct ShrinkBatch {
  std::string script;   // the full reproducer
  double seconds = 10;  // the limit of one call into the plug-in
  // The keys of the findings earlier reproducers of the test showed.
  std::vector<std::string> seen;
  // What earlier children replayed, in order, the full script first: none
  // is replayed again.
  std::vector<Answered> answered;
};

// False with *error naming the file.
bool WriteShrinkBatch(const std::string& file, const ShrinkBatch& batch,
                      std::string* error);
bool ReadShrinkBatch(const std::string& file, ShrinkBatch* batch,
                     std::string* error);

class CandidateWriter {
 public:
  explicit CandidateWriter(const std::string& file);
  ~CandidateWriter();
  CandidateWriter(const CandidateWriter&) = delete;
  CandidateWriter& operator=(const CandidateWriter&) = delete;
  bool open() const { return file_ != nullptr; }
  FILE* file() const { return file_; }

  // The child's `number`th candidate, and its steps.
  void Begin(size_t number, const Candidate& steps);
  // A message sent, and its answer: a crash inside it names it.
  void MessageBegun(const std::string& subject);
  void MessageEnded();
  void Fact(const ShrinkFact& fact);
  // The first hostile message the candidate sent, and why.
  void Hostile(const std::string& why);
  void End(size_t number);
  // Delta debugging has ended, keeping `steps`.
  void Kept(const Candidate& steps);

 private:
  void Line(char kind, const std::string& text);
  FILE* file_ = nullptr;
};

// The line a watchdog writes before it ends the child: a call of the
// candidate ran past its limit.
std::string HangLine(long candidate);

struct ChildProgress {
  // Each candidate the child began, in order. One begun and never ended
  // stopped: a hang when the watchdog said so or the child ran past its
  // limit, else a crash, either in the innermost message not answered.
  std::vector<Answered> answered;
  bool finished = false;  // delta debugging ended
  Candidate kept;
};

ChildProgress ReadChildProgress(const std::string& file, bool timedOut);
