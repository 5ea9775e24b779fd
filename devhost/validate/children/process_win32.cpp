/*
 * Implements the Windows side of the child-process interface. CreateProcessA starts a command line
 * quoted the way the C runtime splits it. The process handle serves as the child's id,
 * GetTickCount times its limit, and WaitForMultipleObjects lets any ending child wake the waiter.
 * ShellCommand detects Wine and then prints a Linux shell line instead of a Windows one.
 */
#include <windows.h>

#include "devhost/validate/children/process.h"

namespace {

// Quotes one argument the way the C runtime splits a command line.
std::string Quote(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
    return arg;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count literally except before a quote, where they are doubled and one more
    // escapes the quote: in a\"b the single backslash becomes three, giving "a\\\"b".
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

}  // namespace

bool StartChildProcess(const std::vector<std::string>& arguments,
                       double seconds, RunningChild* child,
                       ChildOutcome* outcome) {
  std::string line;
  for (const std::string& a : arguments)
    line += (line.empty() ? "" : " ") + Quote(a);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessA may modify its command-line buffer, so it receives a writable, terminated copy.
  std::vector<char> writable(line.begin(), line.end());
  writable.push_back(0);
  // A crashing child must not stop for an error box nobody will close.
  UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  BOOL started =
      CreateProcessA(arguments[0].c_str(), writable.data(), nullptr, nullptr,
                     FALSE, 0, nullptr, nullptr, &startup, &process);
  // The previous error mode is restored right after the call; the child keeps the suppression it
  // inherited.
  SetErrorMode(previous);
  if (!started) {
    DWORD error = GetLastError();
    *outcome = {ChildOutcome::kNotStarted, error,
                "cannot start \"" + arguments[0] + "\" (error " +
                    std::to_string(error) + ")"};
    return false;
  }
  // The thread handle is not needed; the process handle stays open until ChildEnded closes it.
  CloseHandle(process.hThread);
  child->id = reinterpret_cast<intptr_t>(process.hProcess);
  child->started = GetTickCount();
  child->seconds = seconds;
  return true;
}

bool ChildEnded(RunningChild* child, ChildOutcome* outcome) {
  HANDLE process = reinterpret_cast<HANDLE>(static_cast<intptr_t>(child->id));
  *outcome = {ChildOutcome::kExited, 0, ""};
  if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
    // Tick counts wrap after 49 days; their difference does not.
    DWORD elapsed = GetTickCount() - static_cast<DWORD>(child->started);
    if (elapsed / 1000.0 <= child->seconds) return false;
    // The killed child exits with 0xDEAD, but the outcome reports kTimedOut with code 0.
    TerminateProcess(process, 0xDEAD);
    WaitForSingleObject(process, INFINITE);
    outcome->kind = ChildOutcome::kTimedOut;
  } else {
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    // A code such as 0xC0000005 has both top bits set and is reported as kKilledBySignal; an exit
    // code of 3 stays kExited.
    outcome->code = code;
    // Exception codes have the top bits set; exit codes of a program do not.
    if ((code & 0xC0000000u) == 0xC0000000u)
      outcome->kind = ChildOutcome::kKilledBySignal;
  }
  CloseHandle(process);
  return true;
}

void WaitForChildren(const std::vector<const RunningChild*>& children,
                     double seconds) {
  HANDLE handles[MAXIMUM_WAIT_OBJECTS];
  DWORD count = 0;
  // At most MAXIMUM_WAIT_OBJECTS handles are waited on; children beyond that number cannot cut the
  // wait short.
  for (const RunningChild* child : children)
    if (count < MAXIMUM_WAIT_OBJECTS)
      handles[count++] =
          reinterpret_cast<HANDLE>(static_cast<intptr_t>(child->id));
  DWORD ms = static_cast<DWORD>(seconds * 1000);
  if (count == 0)
    Sleep(ms);
  else
    WaitForMultipleObjects(count, handles, FALSE, ms);
}

void PauseForFile(double waited) { Sleep(waited < 1 ? 20 : 100); }

std::string SelfPath() {
  char path[MAX_PATH * 2];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  return length ? std::string(path, length) : std::string();
}

std::string TemporaryFile(const std::string& stem) {
  char dir[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof dir, dir);
  return std::string(dir, length) + "quaso-validate-" +
         std::to_string(GetCurrentProcessId()) + "-" + stem + ".progress";
}

namespace {

bool UnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  // Wine's ntdll exports wine_get_version, and Windows' ntdll does not.
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Z:\work\x.aip, as Wine maps its Z: drive, is /work/x.aip.
std::string LinuxPath(std::string arg) {
  if (arg.size() > 2 && (arg[0] == 'Z' || arg[0] == 'z') && arg[1] == ':' &&
      (arg[2] == '\\' || arg[2] == '/')) {
    arg.erase(0, 2);
    for (char& c : arg)
      if (c == '\\') c = '/';
  }
  return arg;
}

}  // namespace

std::string ShellCommand(const std::vector<std::string>& arguments) {
  std::string line;
  if (!UnderWine()) {
    for (const std::string& arg : arguments)
      line += (line.empty() ? "" : " ") + Quote(arg);
    return line;
  }
  char launcher[MAX_PATH * 2] = "";
  DWORD length =
      GetEnvironmentVariableA("QUASO_WINE_RUN", launcher, sizeof launcher);
  // An unset launcher, or one too long for the buffer (when the returned length reaches its size),
  // falls back to "wine".
  line = length && length < sizeof launcher ? ShellWord(launcher) : "wine";
  for (const std::string& arg : arguments)
    line += " " + ShellWord(LinuxPath(arg));
  return line;
}
