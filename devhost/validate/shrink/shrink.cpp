#include "devhost/validate/shrink/shrink.h"

#include <stdio.h>

#include <algorithm>
#include <chrono>

#include "devhost/core/finding.h"
#include "devhost/validate/children/process.h"
#include "devhost/validate/session/reproducer.h"
#include "devhost/validate/session/rerun.h"
#include "devhost/validate/shrink/ddmin.h"
#include "devhost/validate/shrink/shrink_batch.h"
#include "devhost/validate/shrink/shrink_child.h"
#include "devhost/validate/shrink/shrink_script.h"
#include "devhost/validate/shrink/shrink_target.h"

namespace {

// A replay normally takes a moment; a candidate that hangs costs its
// plug-in call's limit (--hang-timeout), and may take some more before.
constexpr double kMostCandidateSeconds = 10;
// A child's start (seconds under Wine) on top of that.
constexpr double kChildStartSeconds = 60;

// Through a handle of its own: Windows may give the size a folder lists
// for a file another process is writing only once that one closes it.
long SizeOf(const std::string& file) {
  FILE* in = fopen(file.c_str(), "rb");
  if (!in) return -1;
  long size = fseek(in, 0, SEEK_END) == 0 ? ftell(in) : -1;
  fclose(in);
  return size;
}

// A child started ahead of need: while one child replays, the next makes
// its first window and waits for its batch, so that after a crash or a hang
// (and for the next reproducer) the shrinking goes on without a start's
// wait, seconds under Wine.
class Standby {
 public:
  Standby(const ValidateOptions& options, const std::string& stem)
      : options_(options), stem_(stem) {}
  ~Standby() { Stop(); }
  Standby(const Standby&) = delete;
  Standby& operator=(const Standby&) = delete;

  struct Child {
    RunningChild process;
    std::chrono::steady_clock::time_point started;
    std::string batch, progress;
  };

  // Hands a child (the waiting one, or one started now) `batch`, and starts
  // the next to wait. False with *error when none could start.
  bool Take(const ShrinkBatch& batch, Child* child, std::string* error) {
    if (!waiting_ && !Start(error)) return false;
    // Written whole under another name, so that the child never reads half.
    std::string part = next_.batch + ".part";
    if (!WriteShrinkBatch(part, batch, error)) return false;
    if (rename(part.c_str(), next_.batch.c_str()) != 0) {
      *error = "cannot name the shrinker's batch \"" + next_.batch + "\"";
      return false;
    }
    *child = next_;
    waiting_ = false;
    std::string ignored;
    Start(&ignored);
    return true;
  }

  void Stop() {
    if (!waiting_) return;
    // Past its limit, the child is ended where it waits.
    next_.process.seconds = 0;
    ChildOutcome outcome;
    while (!ChildEnded(&next_.process, &outcome))
      WaitForChildren({&next_.process}, kChildLookSeconds);
    remove(next_.progress.c_str());
    waiting_ = false;
  }

 private:
  bool Start(std::string* error) {
    std::string n = std::to_string(++count_);
    next_.batch = TemporaryFile(stem_ + "-batch-" + n);
    next_.progress = TemporaryFile(stem_ + "-" + n);
    remove(next_.batch.c_str());
    remove(next_.progress.c_str());
    next_.started = std::chrono::steady_clock::now();
    ChildOutcome outcome;
    // The limit is set when it is given its batch; until then it waits at
    // most kReplayChildWaitSeconds by itself.
    if (!StartChildProcess({SelfPath(), kReplayChildCommand, next_.batch,
                            next_.progress, options_.plugin},
                           kReplayChildWaitSeconds + kChildStartSeconds,
                           &next_.process, &outcome)) {
      *error = outcome.detail;
      return false;
    }
    // Counted in the run's summary; its start is not timed.
    CountChildStart(-1);
    waiting_ = true;
    return true;
  }

  const ValidateOptions& options_;
  std::string stem_;
  Child next_;
  bool waiting_ = false;
  long count_ = 0;
};

// Waits for a shrinking child to end. How many candidates it replays is not
// known beforehand, so its limit runs from the last line it reported: a
// child silent for longer than a candidate may take is stopped, and the
// candidate it was in counts as hung.
ChildOutcome WaitReporting(Standby::Child* child, double hangSeconds) {
  using Clock = std::chrono::steady_clock;
  const double quiet = hangSeconds + kMostCandidateSeconds;
  auto since = [&] {
    return std::chrono::duration<double>(Clock::now() - child->started).count();
  };
  child->process.seconds = since() + kChildStartSeconds + quiet;
  ChildOutcome outcome;
  long size = -1;
  double looked = 0;
  for (;;) {
    double elapsed = since();
    if (elapsed - looked >= 0.25) {
      looked = elapsed;
      long now = SizeOf(child->progress);
      if (now != size) {
        size = now;
        child->process.seconds =
            std::max(child->process.seconds, elapsed + quiet);
      }
    }
    if (ChildEnded(&child->process, &outcome)) return outcome;
    WaitForChildren({&child->process}, kChildLookSeconds);
  }
}

// The shrinking of one reproducer by its children: the first replays the
// whole script and runs delta debugging to its end; after a crash or a hang
// the next is told every candidate answered so far, the stopped one too,
// and goes on where the last stopped.
struct Shrinking {
  std::vector<Answered> answered;  // in the order replayed, the whole first
  bool finished = false;           // delta debugging ended
  Candidate kept;
  long processes = 0;
  long stopped = 0;  // candidates that crashed or hung
  std::string error;
};

Shrinking ShrinkInChildren(const ValidateOptions& options,
                           const std::string& path,
                           const std::vector<std::string>& seen,
                           Standby* standby) {
  Shrinking run;
  ShrinkBatch batch;
  batch.script = path;
  batch.seconds = options.hangSeconds;
  batch.seen = seen;
  for (;;) {
    batch.answered = run.answered;
    Standby::Child child;
    ChildOutcome outcome;
    if (standby->Take(batch, &child, &run.error))
      outcome = WaitReporting(&child, options.hangSeconds);
    else
      outcome = {ChildOutcome::kNotStarted, 0, run.error};
    ++run.processes;
    ChildProgress got = ReadChildProgress(
        child.progress, outcome.kind == ChildOutcome::kTimedOut);
    remove(child.progress.c_str());
    remove(child.batch.c_str());
    for (const Answered& a : got.answered) {
      run.answered.push_back(a);
      if (a.outcome.kind == CandidateOutcome::kStopped) ++run.stopped;
    }
    if (got.finished) {
      run.finished = true;
      run.kept = got.kept;
      break;
    }
    // A script whose replay shows nothing has nothing to keep.
    if (!run.answered.empty() && run.answered.front().outcome.facts.empty())
      break;
    if (got.answered.empty()) {
      run.error = outcome.kind == ChildOutcome::kNotStarted
                      ? outcome.detail
                      : "the child that shrinks it ended before it replayed "
                        "a candidate (" +
                            std::to_string(run.answered.size()) +
                            " replayed before it)";
      break;
    }
  }
  return run;
}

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
                           const std::string& path,
                           std::vector<std::string>* seen, Standby* standby) {
  ShrunkReproducer entry;
  entry.path = path;
  ReproducerScript script;
  if (!ReadReproducer(path, &script, &entry.error)) return entry;
  entry.steps = static_cast<long>(script.body.size());
  Shrinking run = ShrinkInChildren(options, path, *seen, standby);
  entry.replays = static_cast<long>(run.answered.size());
  entry.processes = run.processes;
  entry.stopped = run.stopped;
  if (run.answered.empty()) {
    entry.error = "its replay did not run: " + run.error;
    return entry;
  }
  const std::vector<ShrinkFact>& facts = run.answered.front().outcome.facts;
  ShrinkTarget target;
  if (!ChooseTarget(run.answered.front().outcome, script, *seen, &target)) {
    entry.error = "its replay shows no finding on this build";
    return entry;
  }
  for (const ShrinkFact& f : facts)
    if (std::find(seen->begin(), seen->end(), f.Key()) == seen->end())
      seen->push_back(f.Key());
  entry.keeps = target.key;
  if (!run.finished) {
    entry.error = run.error;
    return entry;
  }
  const Candidate& kept = run.kept;
  // What the kept candidate showed when it was replayed: the whole script
  // first.
  const std::vector<ShrinkFact>* shown = nullptr;
  for (const Answered& a : run.answered)
    if (a.steps == kept) {
      shown = &a.outcome.facts;
      break;
    }
  if (!shown) {
    entry.error =
        "the child that shrinks it kept a candidate it never "
        "replayed";
    return entry;
  }
  const ShrinkFact& keeps = facts[target.fact];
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
                      keeps.kind + ": " + keeps.text);
  }
  for (const std::string& line : CandidateLines(script, kept))
    lines.push_back(line);
  for (const std::string& line : Ending(*shown)) lines.push_back(line);
  if (!WriteLines(shrunk, lines, &entry.error)) return entry;
  entry.shrunk = shrunk;
  entry.shrunkSteps = static_cast<long>(kept.size());
  return entry;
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
  Standby standby(options, "shrink-" + result->name);
  for (const std::string& path : paths)
    result->shrunk.push_back(ShrinkOne(options, path, &seen, &standby));
}
