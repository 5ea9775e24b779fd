/*
 * Implements the POSIX side of the child-process interface. posix_spawn starts the program, a
 * monotonic clock times each child against its limit, and waitpid with WNOHANG polls for its end.
 * WaitForChildren only peeks with waitid and WNOWAIT, leaving the status for ChildEnded to reap.
 * The remaining helpers find this executable, name progress files and build shell lines.
 */
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "devhost/validate/children/process.h"

extern char** environ;

namespace {

// Uses monotonic seconds, so a change to the wall clock cannot shorten or stretch a child's limit.
double ElapsedSeconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) +
         static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

bool StartChildProcess(const std::vector<std::string>& arguments,
                       double seconds, RunningChild* child,
                       ChildOutcome* outcome) {
  std::vector<char*> argv;
  for (const std::string& a : arguments)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn runs argv[0] as a path, with no PATH search, and hands on this process's
  // environment.
  int error =
      posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    *outcome = {ChildOutcome::kNotStarted, 0,
                "cannot start \"" + arguments[0] + "\": " + strerror(error)};
    return false;
  }
  child->id = pid;
  child->started = ElapsedSeconds();
  child->seconds = seconds;
  return true;
}

bool ChildEnded(RunningChild* child, ChildOutcome* outcome) {
  pid_t pid = static_cast<pid_t>(child->id);
  int status = 0;
  pid_t done = waitpid(pid, &status, WNOHANG);
  if (done == pid) {
    if (WIFSIGNALED(status))
      *outcome = {ChildOutcome::kKilledBySignal,
                  static_cast<unsigned long>(WTERMSIG(status)), ""};
    else
      *outcome = {ChildOutcome::kExited,
                  static_cast<unsigned long>(WEXITSTATUS(status)), ""};
    return true;
  }
  // A waitpid failure other than an interrupted call ends the watch with kNotStarted and the
  // system's message; EINTR falls through to the limit check instead.
  if (done < 0 && errno != EINTR) {
    *outcome = {ChildOutcome::kNotStarted, 0, strerror(errno)};
    return true;
  }
  if (ElapsedSeconds() - child->started > child->seconds) {
    kill(pid, SIGKILL);
    // The blocking wait reaps the killed child, so it leaves no zombie behind.
    waitpid(pid, &status, 0);
    *outcome = {ChildOutcome::kTimedOut, 0, ""};
    return true;
  }
  return false;
}

void WaitForChildren(const std::vector<const RunningChild*>& children,
                     double seconds) {
  double until = ElapsedSeconds() + seconds;
  for (;;) {
    // Looked at, not reaped: ChildEnded takes the status.
    for (const RunningChild* child : children) {
      siginfo_t info{};
      // A child that has already exited, or a waitid error, returns at once; otherwise the 2 ms
      // sleep bounds how late the waiter notices an exit.
      if (waitid(P_PID, static_cast<id_t>(child->id), &info,
                 WEXITED | WNOHANG | WNOWAIT) != 0 ||
          info.si_pid != 0)
        return;
    }
    if (ElapsedSeconds() >= until) return;
    usleep(2000);
  }
}

// Polls every 20 ms during the first second of a wait, then every 100 ms.
void PauseForFile(double waited) { usleep(waited < 1 ? 20000 : 100000); }

std::string SelfPath() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  path[length] = 0;
  return path;
}

std::string TemporaryFile(const std::string& stem) {
  const char* dir = getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/quaso-validate-" +
         std::to_string(getpid()) + "-" + stem + ".progress";
}

std::string ShellCommand(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& arg : arguments)
    line += (line.empty() ? "" : " ") + ShellWord(arg);
  return line;
}
