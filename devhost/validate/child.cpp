#include "devhost/validate/child.h"

#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <iostream>
#include <vector>

#include "devhost/validate/children/process.h"
#include "devhost/validate/children/progress.h"
#include "devhost/validate/children/watchdog.h"
#include "devhost/validate/session/session_harness.h"
#include "devhost/validate/tests/catalogue.h"

namespace {

// A file name may hold anything but this, on Windows at least; the file
// comes last, so that it may on Linux too.
constexpr char kSeparator = '|';

bool Exists(const std::string& file) {
  FILE* f = fopen(file.c_str(), "rb");
  if (f) fclose(f);
  return f != nullptr;
}

// True to go on after the gate; a validator gone silent for a whole budget
// is gone, and the jobs left are another child's.
bool Gate(const std::string& log, double seconds) {
  auto since = std::chrono::steady_clock::now();
  for (;;) {
    if (Exists(GateFile(log, true))) return true;
    if (Exists(GateFile(log, false))) return false;
    double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - since)
            .count();
    if (waited > seconds) return false;
    PauseForFile(waited);
  }
}

int RunJob(const ValidateOptions& options, const ChildJob& job) {
  const ValidationTest* test = FindValidationTest(job.test);
  if (!test) {
    std::cerr << "quaso-devhost validate: no test \"" << job.test << "\"\n";
    return 2;
  }
  ValidateOptions one = options;
  one.child = job.test;
  one.part = job.part;
  one.parts = job.parts;
  one.after = job.after;
  one.progress = job.progress;
  ProgressWriter progress(job.progress);
  // Between jobs nothing is watched; the next job's file takes the line.
  if (progress.file())
    StartWatchdog(options.hangSeconds, progress.file(), SessionHangLine);
  SessionHarness harness(one, progress, std::cout, test->name);
  test->run(harness);
  harness.End();
  progress.Finished();
  return 0;
}

}  // namespace

std::string JobArgument(const ChildJob& job) {
  return job.test + kSeparator + std::to_string(job.part) + "/" +
         std::to_string(job.parts) + kSeparator + std::to_string(job.after) +
         kSeparator + job.progress;
}

bool ParseJobArgument(const std::string& text, ChildJob* job) {
  size_t a = text.find(kSeparator);
  size_t b = a == std::string::npos ? a : text.find(kSeparator, a + 1);
  size_t c = b == std::string::npos ? b : text.find(kSeparator, b + 1);
  if (c == std::string::npos) return false;
  job->test = text.substr(0, a);
  std::string part = text.substr(a + 1, b - a - 1);
  char* end = nullptr;
  job->part = static_cast<int>(strtol(part.c_str(), &end, 10));
  if (*end != '/') return false;
  job->parts = static_cast<int>(strtol(end + 1, &end, 10));
  if (*end || job->part < 0 || job->parts < 1 || job->part >= job->parts)
    return false;
  std::string after = text.substr(b + 1, c - b - 1);
  job->after = strtol(after.c_str(), &end, 10);
  if (after.empty() || *end || job->after < 0) return false;
  job->progress = text.substr(c + 1);
  return !job->test.empty();
}

std::string GateFile(const std::string& log, bool go) {
  return log + (go ? ".go" : ".stop");
}

int RunChild(const ValidateOptions& options) {
  FlushProgressOnCrash();
  if (options.childJobs.empty()) {
    // One test, or its part, streamed to --progress.
    ChildJob job{options.child, options.part, options.parts, options.after,
                 options.progress};
    return RunJob(options, job);
  }
  std::vector<ChildJob> jobs(options.childJobs.size());
  for (size_t k = 0; k < jobs.size(); ++k)
    if (!ParseJobArgument(options.childJobs[k], &jobs[k])) {
      std::cerr << "quaso-devhost validate: --job needs TEST|K/N|AFTER|FILE, "
                   "not \""
                << options.childJobs[k] << "\"\n";
      return 2;
    }
  // Its own file says when it started and where it is, for the validator to
  // follow while it runs.
  ProgressWriter log(options.progress);
  log.ChildStarted(WallClock());
  for (size_t k = 0; k < jobs.size(); ++k) {
    log.JobBegun(k, WallClock());
    int code = RunJob(options, jobs[k]);
    if (code != 0) return code;
    log.JobEnded(k, WallClock());
    if (k == 0 && options.gate &&
        !Gate(options.progress, options.timeoutSeconds))
      return 0;
  }
  return 0;
}
