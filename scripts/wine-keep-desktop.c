/* Keeps the shared Wine desktop open between programs. Wine closes a desktop
 * a second after the last program on it ends, and the next program to make a
 * window starts it again: explorer.exe and its display driver, costing more
 * than that program's own start under qemu, after every quiet moment. This
 * program stays on the desktop without a window anyone sees, and ends once
 * no other program has run for a minute, so that the server and display still
 * end after their idle minute. Built into the prefix by scripts/setup and
 * started by scripts/wine-run with the display. */
#include <windows.h>
/* After windows.h, which it needs. */
#include <tlhelp32.h>

enum { kIdleSeconds = 60 };

/* Whether a program other than this one and Wine's own (its desktop, its
 * console host, and the services and what they started) is running. */
static int OthersRunning(void) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 1;
  PROCESSENTRY32 entry;
  DWORD services = 0, self = GetCurrentProcessId();
  int others = 0;
  entry.dwSize = sizeof entry;
  for (BOOL ok = Process32First(snapshot, &entry); ok;
       ok = Process32Next(snapshot, &entry))
    if (!lstrcmpiA(entry.szExeFile, "services.exe"))
      services = entry.th32ProcessID;
  entry.dwSize = sizeof entry;
  for (BOOL ok = Process32First(snapshot, &entry); ok;
       ok = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == self || entry.th32ProcessID == services ||
        entry.th32ParentProcessID == services ||
        !lstrcmpiA(entry.szExeFile, "explorer.exe") ||
        !lstrcmpiA(entry.szExeFile, "conhost.exe"))
      continue;
    others = 1;
    break;
  }
  CloseHandle(snapshot);
  return others;
}

int main(void) {
  /* A message-only window: on the desktop, never on the screen. */
  if (!CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL,
                     NULL))
    return 1;
  for (int idle = 0; idle < kIdleSeconds;) {
    Sleep(1000);
    idle = OthersRunning() ? 0 : idle + 1;
  }
  return 0;
}
