/*
 * Starts the child with posix_spawn in this process's environment, then polls waitpid without
 * blocking until the child exits, dies by a signal, or outlives its seconds and is killed.
 * SelfPath gives a path to this program, TemporaryFile gives a progress file's path, and
 * ShellCommand joins arguments into a line that can be pasted into a shell.
 */
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "devhost/validate/process.h"

extern char** environ;

ChildOutcome RunChildProcess(const std::vector<std::string>& arguments,
                             double seconds) {
  std::vector<char*> argv;
  for (const std::string& a : arguments)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so arguments[0] must be a path to the program, such as the
  // one SelfPath gives.
  int error =
      posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (error != 0)
    return {ChildOutcome::kNotStarted, 0,
            "cannot start \"" + arguments[0] + "\": " + strerror(error)};
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFSIGNALED(status))
        return {ChildOutcome::kKilledBySignal,
                static_cast<unsigned long>(WTERMSIG(status)), ""};
      return {ChildOutcome::kExited,
              static_cast<unsigned long>(WEXITSTATUS(status)), ""};
    }
    // EINTR only means the wait was interrupted, so the loop waits again.
    if (done < 0 && errno != EINTR)
      return {ChildOutcome::kNotStarted, 0, strerror(errno)};
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    double elapsed = static_cast<double>(now.tv_sec - start.tv_sec) +
                     static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9;
    if (elapsed > seconds) {
      kill(pid, SIGKILL);
      // A blocking wait after SIGKILL reaps the killed child, so no zombie is left behind.
      waitpid(pid, &status, 0);
      return {ChildOutcome::kTimedOut, 0, ""};
    }
    // Polls every 2 ms during the first second, so short children are noticed quickly, then every
    // 20 ms.
    usleep(elapsed < 1 ? 2000 : 20000);
  }
}

std::string SelfPath() {
  char path[4096];
  // readlink does not end the text with a zero, so one byte is kept for it. A failure gives an
  // empty path.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  path[length] = 0;
  return path;
}

std::string TemporaryFile(const std::string& stem) {
  const char* dir = getenv("TMPDIR");
  // The process id keeps validators that run side by side from sharing files: pid 4242 and stem
  // "menus" give /tmp/quaso-validate-4242-menus.progress.
  return std::string(dir && *dir ? dir : "/tmp") + "/quaso-validate-" +
         std::to_string(getpid()) + "-" + stem + ".progress";
}

std::string ShellCommand(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& arg : arguments)
    line += (line.empty() ? "" : " ") + ShellWord(arg);
  return line;
}
