// What the validator and its replay child tell each other while a
// reproducer is shrunk: the batch of candidates to replay (a file the child
// reads), and what each candidate showed (a file the child writes a line at
// a time, flushed before the next thing happens, so that a crash or a hang
// leaves behind the candidate it was in and the message it was handling).
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

#include "devhost/validate/ddmin.h"

// A finding as the shrinker compares them: "crash" and "hang" are kinds
// too, their subject the message being handled.
struct ShrinkFact {
  std::string kind;
  std::string subject;
  std::string text;
  // "KIND SUBJECT", as FactKey writes a finding.
  std::string Key() const { return kind + " " + subject; }
};

struct CandidateBatch {
  std::string script;   // the full reproducer
  std::string target;   // the key to stop at; empty replays every candidate
  double seconds = 10;  // the limit of one call into the plug-in
  // A candidate that sent a hostile message shows nothing.
  bool legalOnly = false;
  // Indices into the script's steps between "no-launch" and the first
  // expectation (ShrinkableSteps).
  std::vector<Candidate> candidates;
};

// False with *error naming the file.
bool WriteCandidateBatch(const std::string& file, const CandidateBatch& batch,
                         std::string* error);
bool ReadCandidateBatch(const std::string& file, CandidateBatch* batch,
                        std::string* error);

class CandidateWriter {
 public:
  explicit CandidateWriter(const std::string& file);
  ~CandidateWriter();
  CandidateWriter(const CandidateWriter&) = delete;
  CandidateWriter& operator=(const CandidateWriter&) = delete;
  bool open() const { return file_ != nullptr; }
  FILE* file() const { return file_; }

  void Begin(size_t candidate);
  // A message sent, and its answer: a crash inside it names it.
  void MessageBegun(const std::string& subject);
  void MessageEnded();
  void Fact(const ShrinkFact& fact);
  // The first hostile message the candidate sent, and why.
  void Hostile(const std::string& why);
  void End(size_t candidate);

 private:
  void Line(char kind, const std::string& text);
  FILE* file_ = nullptr;
};

// The line a watchdog writes before it ends the child: a call of the
// candidate ran past its limit.
std::string HangLine(long candidate);

struct CandidateOutcome {
  enum Kind { kNotReached, kReplayed, kStopped } kind = kNotReached;
  // Replayed: what it showed. Stopped: one fact, the crash or the hang.
  std::vector<ShrinkFact> facts;
  std::string hostile;  // why it was hostile; empty when legal
};

// What the child reported for candidates 0..count-1. A candidate begun and
// never ended stopped: a hang when the watchdog said so or `timedOut`, else
// a crash, either in the innermost message not answered.
std::vector<CandidateOutcome> ReadCandidateOutcomes(const std::string& file,
                                                    size_t count,
                                                    bool timedOut);
