/*
 * A thread of its own wakes every 50 ms and, when the call WatchCall marked has run past the
 * limit, writes the line gLine makes for gWhat to gProgress, flushes it and ends the process with
 * kExitHung. StartWatchdog must come before any WatchCall; later calls only repoint the file and
 * the line maker, keeping the first limit.
 */
#include "devhost/validate/children/watchdog.h"

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <thread>
#endif

namespace {

// Stored after gWhat, so a watcher that sees a new start also sees what it is about.
std::atomic<long long> gSince{-1};  // ms the call began, -1: none
std::atomic<long> gWhat{0};
double gSeconds = 0;  // set once: the same for every job of a child
// A child running job after job points it at each job's file in turn.
std::atomic<FILE*> gProgress{nullptr};
std::atomic<HangLineFor> gLine{nullptr};
bool gStarted = false;

long long NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Sleep50() {
#ifdef _WIN32
  Sleep(50);
#else
  usleep(50000);
#endif
}

[[noreturn]] void EndHung() {
#ifdef _WIN32
  TerminateProcess(GetCurrentProcess(), kExitHung);
#endif
  // _exit flushes no stdio buffers, which is why the line is flushed before.
  _exit(kExitHung);
}

void Watch() {
  for (;;) {
    Sleep50();
    long long since = gSince.load();
    // With a limit of 2 s, a call begun at t ends the child once more than 2000 ms pass, seen at
    // most 50 ms later.
    if (since < 0 || NowMilliseconds() - since <= gSeconds * 1000) continue;
    std::string line = gLine.load()(gWhat.load());
    FILE* progress = gProgress.load();
    fputs(line.c_str(), progress);
    fflush(progress);
    EndHung();
  }
}

#ifdef _WIN32
DWORD WINAPI WatchThread(void*) {
  Watch();
  return 0;
}
#endif

}  // namespace

void StartWatchdog(double seconds, FILE* progress, HangLineFor line) {
  gProgress = progress;
  gLine = line;
  if (gStarted) return;
  gStarted = true;
  gSeconds = seconds;
#ifdef _WIN32
  HANDLE thread = CreateThread(nullptr, 0, WatchThread, nullptr, 0, nullptr);
  if (thread) CloseHandle(thread);
#else
  std::thread(Watch).detach();
#endif
}

void WatchCall(long what) {
  gWhat = what;
  gSince = NowMilliseconds();
}

void StopWatching() { gSince = -1; }
