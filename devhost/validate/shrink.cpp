#include "devhost/validate/shrink.h"

#include <stdio.h>

#include <algorithm>
#include <map>

#include "devhost/core/finding.h"
#include "devhost/validate/ddmin.h"
#include "devhost/validate/process.h"
#include "devhost/validate/reproducer.h"
#include "devhost/validate/rerun.h"
#include "devhost/validate/shrink_batch.h"
#include "devhost/validate/shrink_child.h"
#include "devhost/validate/shrink_legality.h"
#include "devhost/validate/shrink_script.h"

namespace {

// A replay normally takes a moment; a candidate that hangs costs its
// plug-in call's limit (--hang-timeout), and may take some more before.
constexpr double kMostCandidateSeconds = 10;
// A child's start (seconds under Wine) on top of its candidates' limits.
constexpr double kChildStartSeconds = 60;

bool Shows(const std::vector<ShrinkFact>& facts, const std::string& target) {
  return std::any_of(facts.begin(), facts.end(),
                     [&](const ShrinkFact& f) { return f.Key() == target; });
}

// Replays candidates of one reproducer in children, each child taking as
// many as it gets through; after a crash or a hang the next child begins at
// the candidate after it. With `legalOnly` a candidate that takes a hostile
// action shows nothing and is never replayed.
class ReplayOracle {
 public:
  ReplayOracle(const ValidateOptions& options, const std::string& test,
               const std::string& path, const ReproducerScript& script)
      : options_(options), test_(test), script_(path), steps_(script) {}

  void set_legalOnly(bool legalOnly) { legalOnly_ = legalOnly; }

  // The first of `candidates` whose replay shows `target`, or
  // candidates.size(); an empty target replays them all into *outcomes.
  size_t FirstShowing(const std::vector<Candidate>& candidates,
                      const std::string& target,
                      std::vector<CandidateOutcome>* outcomes = nullptr) {
    std::vector<size_t> legal;
    std::vector<Candidate> asked;
    for (size_t i = 0; i < candidates.size(); ++i)
      if (!legalOnly_ ||
          HostileSteps(CandidateSteps(steps_, candidates[i])).empty()) {
        legal.push_back(i);
        asked.push_back(candidates[i]);
      }
    size_t first = Replay(asked, target, outcomes);
    return first < asked.size() ? legal[first] : candidates.size();
  }

  // What a candidate that showed the target showed.
  const std::vector<ShrinkFact>& Shown(const Candidate& c) { return shown_[c]; }
  const std::string& error() const { return error_; }
  long replays() const { return replays_; }
  long processes() const { return processes_; }

 private:
  size_t Replay(const std::vector<Candidate>& candidates,
                const std::string& target,
                std::vector<CandidateOutcome>* outcomes) {
    if (candidates.empty()) return 0;
    CandidateBatch batch;
    batch.script = script_;
    batch.target = target;
    batch.seconds = options_.hangSeconds;
    batch.candidates = candidates;
    batch.legalOnly = legalOnly_;
    std::string stem = "shrink-" + test_;
    std::string batchFile = TemporaryFile(stem + "-batch");
    std::string progress = TemporaryFile(stem);
    if (!error_.empty() || !WriteCandidateBatch(batchFile, batch, &error_))
      return candidates.size();
    size_t from = 0;
    while (from < candidates.size()) {
      remove(progress.c_str());
      double limit = (batch.seconds + kMostCandidateSeconds) *
                         static_cast<double>(candidates.size() - from) +
                     kChildStartSeconds;
      ChildOutcome outcome =
          RunChildProcess({SelfPath(), kReplayChildCommand, batchFile, progress,
                           options_.plugin, std::to_string(from)},
                          limit);
      ++processes_;
      std::vector<CandidateOutcome> got = ReadCandidateOutcomes(
          progress, candidates.size(), outcome.kind == ChildOutcome::kTimedOut);
      size_t next = from;
      for (; next < candidates.size(); ++next) {
        const CandidateOutcome& one = got[next];
        if (one.kind == CandidateOutcome::kNotReached) break;
        ++replays_;
        if (outcomes) outcomes->push_back(one);
        if (!target.empty() && Shows(one.facts, target) &&
            (!legalOnly_ || one.hostile.empty())) {
          shown_[candidates[next]] = one.facts;
          remove(progress.c_str());
          remove(batchFile.c_str());
          return next;
        }
      }
      if (next == from) {
        error_ = outcome.kind == ChildOutcome::kNotStarted
                     ? outcome.detail
                     : "the child that replays candidates replayed none "
                       "(candidate " +
                           std::to_string(from) + " of " + script_ + ")";
        break;
      }
      from = next;
    }
    remove(progress.c_str());
    remove(batchFile.c_str());
    return candidates.size();
  }

  const ValidateOptions& options_;
  std::string test_;
  std::string script_;
  const ReproducerScript& steps_;
  bool legalOnly_ = false;
  std::string error_;
  std::map<Candidate, std::vector<ShrinkFact>> shown_;
  long replays_ = 0;
  long processes_ = 0;
};

// What a shrunk script ends with: the findings its replay showed, and the
// expectations that fail with them, as a reproducer ends.
std::vector<std::string> Ending(const std::vector<ShrinkFact>& facts) {
  std::vector<Finding> findings;
  std::vector<std::string> stops;
  for (const ShrinkFact& f : facts) {
    bool known = false;
    for (int k = 0; k <= static_cast<int>(FindingKind::kProblem); ++k) {
      auto kind = static_cast<FindingKind>(k);
      if (f.kind != FindingKindName(kind)) continue;
      findings.push_back({kind, f.subject, f.text});
      known = true;
    }
    // A crash or a hang ends the replay; no expectation is reached.
    if (!known) stops.push_back("# found: " + f.kind + ": " + f.text);
  }
  std::vector<std::string> lines = FoundLines(findings);
  lines.insert(lines.end(), stops.begin(), stops.end());
  return lines;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines,
                std::string* error) {
  // \n alone on both builds, as the reproducer writes.
  FILE* out = fopen(path.c_str(), "wb");
  if (!out) {
    *error = "cannot write \"" + path +
             "\"; check that the folder of "
             "--reproducers is writable";
    return false;
  }
  for (const std::string& line : lines) fprintf(out, "%s\n", line.c_str());
  if (fclose(out) != 0) {
    *error = "cannot finish writing \"" + path + "\"";
    return false;
  }
  return true;
}

std::string Steps(size_t n) {
  return std::to_string(n) + (n == 1 ? " step" : " steps");
}

// Shrinks one reproducer to the finding it shows that no reproducer before
// it showed (`seen`), or a crash or hang it meets.
ShrunkReproducer ShrinkOne(const ValidateOptions& options,
                           const std::string& test, const std::string& path,
                           std::vector<std::string>* seen) {
  ShrunkReproducer entry;
  entry.path = path;
  ReproducerScript script;
  if (!ReadReproducer(path, &script, &entry.error)) return entry;
  entry.steps = static_cast<long>(script.body.size());
  Candidate all;
  for (size_t i = 0; i < script.body.size(); ++i) all.push_back(i);
  ReplayOracle oracle(options, test, path, script);
  std::vector<CandidateOutcome> full;
  oracle.FirstShowing({all}, "", &full);
  auto done = [&] {
    entry.replays = oracle.replays();
    entry.processes = oracle.processes();
    return entry;
  };
  if (full.empty()) {
    entry.error = "its replay did not run: " + oracle.error();
    return done();
  }
  // A legal session's finding stays one a legal host meets.
  oracle.set_legalOnly(full.front().hostile.empty() &&
                       HostileSteps(script.steps).empty());
  const std::vector<ShrinkFact>& facts = full.front().facts;
  if (facts.empty()) {
    entry.error = "its replay shows no finding on this build";
    return done();
  }
  const ShrinkFact* target = &facts.front();
  for (const ShrinkFact& f : facts)
    if (std::find(seen->begin(), seen->end(), f.Key()) == seen->end()) {
      target = &f;
      break;
    }
  for (const ShrinkFact& f : facts)
    if (std::find(seen->begin(), seen->end(), f.Key()) == seen->end())
      seen->push_back(f.Key());
  entry.keeps = target->Key();
  Candidate kept = Ddmin(all, [&](const std::vector<Candidate>& candidates) {
    return oracle.FirstShowing(candidates, entry.keeps);
  });
  if (!oracle.error().empty()) {
    entry.error = oracle.error();
    return done();
  }
  const std::vector<ShrinkFact>& shown =
      kept == all ? facts : oracle.Shown(kept);
  std::string shrunk = ShrunkPath(path);
  std::vector<std::string> lines;
  for (const std::string& line : script.header) {
    if (line.rfind("# Replay: ", 0) == 0) {
      lines.push_back("# Replay: " + ReplayCommand(options, shrunk));
      continue;
    }
    lines.push_back(line);
    if (lines.size() == 1)
      lines.push_back("# Shrunk from " + Steps(script.body.size()) + " (" +
                      path + ") to " + Steps(kept.size()) + "; it keeps " +
                      target->kind + ": " + target->text);
  }
  for (const std::string& line : CandidateLines(script, kept))
    lines.push_back(line);
  for (const std::string& line : Ending(shown)) lines.push_back(line);
  if (!WriteLines(shrunk, lines, &entry.error)) return done();
  entry.shrunk = shrunk;
  entry.shrunkSteps = static_cast<long>(kept.size());
  return done();
}

}  // namespace

std::string ShrunkPath(const std::string& reproducer) {
  const std::string txt = ".txt";
  if (reproducer.size() > txt.size() &&
      reproducer.compare(reproducer.size() - txt.size(), txt.size(), txt) == 0)
    return reproducer.substr(0, reproducer.size() - txt.size()) + ".shrunk" +
           txt;
  return reproducer + ".shrunk";
}

void ShrinkReproducers(const ValidateOptions& options, TestResult* result) {
  if (!options.shrink || options.reproducers.empty()) return;
  std::vector<std::string> paths = result->reproducers;
  // A crash's or a hang's script is the reason's, kept whether or not it
  // showed something new.
  if (!result->reproducer.empty() &&
      std::find(paths.begin(), paths.end(), result->reproducer) == paths.end())
    paths.push_back(result->reproducer);
  std::vector<std::string> seen;
  for (const std::string& path : paths)
    result->shrunk.push_back(ShrinkOne(options, result->name, path, &seen));
}
