// Drives the development host's interactive mode as a person would, from a
// process of its own: it starts the host on the plug-in, chooses menu items
// and presses buttons through window messages, closes the host window and
// reads the preferences the run left behind. Each step prints one line; on a
// failure or timeout the host is ended so nothing is left running.
#include <stdio.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Everything is slow under an emulator: waits are generous and polled.
constexpr DWORD kWaitMs = 60000;
constexpr DWORD kPollMs = 100;

// What this plug-in shows; the host itself knows none of it.
constexpr char kPaletteTitle[] = "Quaso";
constexpr char kAboutTitle[] = "About Quaso Palette";
const char* const kKeptLines[] = {
    "integer \"QuasoPalette\" \"kADM_DPDockCodeStr\" ",
    "string \"QuasoPalette\" \"kADM_DPDockGroupStr\" ",
    "point \"QuasoPalette\" \"kADM_DPLocationStr\" ",
    "boolean \"QuasoPalette\" \"kADM_DPVisibleStr\" true",
};

PROCESS_INFORMATION host{};

struct Search {
  DWORD process;
  std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->process) search->found.push_back(window);
  return TRUE;
}

std::vector<HWND> WindowsOf(DWORD process) {
  Search search{process, {}};
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string TitleOf(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

[[noreturn]] void Fail(const char* step, const std::string& why) {
  printf("FAILED: %s: %s\n", step, why.c_str());
  if (host.hProcess) {
    printf("the host's windows:");
    for (HWND window : WindowsOf(host.dwProcessId))
      printf(" \"%s\"%s", TitleOf(window).c_str(),
             IsWindowVisible(window) ? "" : " (hidden)");
    printf("\n");
    if (WaitForSingleObject(host.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(host.hProcess, 1);
      WaitForSingleObject(host.hProcess, kWaitMs);
      printf("the host was ended\n");
    }
  }
  fflush(stdout);
  ExitProcess(1);
}

void Passed(const char* step) {
  printf("ok: %s\n", step);
  fflush(stdout);
}

// Polls until `done` holds or the wait runs out; a host that ends on the way
// fails the step at once.
template <typename Done>
void WaitUntil(const char* step, Done done) {
  for (DWORD waited = 0; waited < kWaitMs; waited += kPollMs) {
    if (done()) return;
    if (WaitForSingleObject(host.hProcess, kPollMs) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(host.hProcess, &code);
      Fail(step, "the host ended with " + std::to_string(code));
    }
  }
  Fail(step, "not so after " + std::to_string(kWaitMs / 1000) + " s");
}

template <typename Find>
HWND WaitFor(const char* step, Find find) {
  HWND found = nullptr;
  WaitUntil(step, [&] { return (found = find()) != nullptr; });
  return found;
}

HWND VisibleTitled(const char* title) {
  for (HWND window : WindowsOf(host.dwProcessId))
    if (IsWindowVisible(window) && TitleOf(window) == title) return window;
  return nullptr;
}

// The host's own window: the one of its windows with a menu bar.
HWND HostWindow() {
  for (HWND window : WindowsOf(host.dwProcessId))
    if (IsWindowVisible(window) && GetMenu(window)) return window;
  return nullptr;
}

// Chooses a menu item from the keyboard, as a person may: F10's menu
// command opens the menu bar on its first title, then each key moves through
// it; Enter chooses. Keys are posted, so they wait in the host's queue for
// the menu's own loop. (Wine keeps menus inside their process, so another
// process cannot read their texts: the item is reached by its place, and
// the step that follows checks that the right one answered.)
void ChooseByKeys(HWND window, const std::vector<WPARAM>& keys) {
  PostMessageA(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
  for (WPARAM key : keys) PostMessageA(window, WM_KEYDOWN, key, 1);
  PostMessageA(window, WM_KEYDOWN, VK_RETURN, 1);
}

std::string Windows(const char* path) {
  std::string text = "Z:";
  for (const char* c = path; *c; ++c) text += *c == '/' ? '\\' : *c;
  return path[0] == '/' ? text : path;
}

std::string ReadFile(const std::string& path) {
  std::string text;
  if (FILE* file = fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
      text.append(buffer, n);
    fclose(file);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: interactive_driver HOST.exe PLUGIN PREFERENCES\n");
    return 2;
  }
  std::string program = Windows(argv[1]);
  std::string plugin = Windows(argv[2]);
  std::string preferences = Windows(argv[3]);
  DeleteFileA(preferences.c_str());
  if (GetFileAttributesA(preferences.c_str()) != INVALID_FILE_ATTRIBUTES)
    Fail("start", "the old preference file " + preferences + " stays");

  std::string line = "\"" + program + "\" --preferences \"" + preferences +
                     "\" \"" + plugin + "\"";
  STARTUPINFOA start{};
  start.cb = sizeof start;
  if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0,
                      nullptr, nullptr, &start, &host))
    Fail("start", "cannot start " + program + " (error " +
                      std::to_string(GetLastError()) + ")");
  Passed("the host started");

  HWND window = WaitFor("host window", HostWindow);
  Passed("the host window is up");
  WaitFor("palette at start", [] { return VisibleTitled(kPaletteTitle); });
  Passed("the palette is shown at start");

  // Window > Tool Palettes > the palette's item: the first of each.
  const std::vector<WPARAM> palette = {VK_DOWN, VK_RIGHT};
  ChooseByKeys(window, palette);
  WaitUntil("palette hidden", [] { return !VisibleTitled(kPaletteTitle); });
  Passed("Window > Tool Palettes > palette item hides the palette");
  ChooseByKeys(window, palette);
  WaitFor("palette shown", [] { return VisibleTitled(kPaletteTitle); });
  Passed("the same item shows it again");

  // Help, the second title, > About Plug-ins..., its only item.
  ChooseByKeys(window, {VK_RIGHT, VK_DOWN});
  HWND dialog =
      WaitFor("about dialog", [] { return VisibleTitled(kAboutTitle); });
  Passed("Help > About Plug-ins... opens the About dialog");
  HWND ok = GetDlgItem(dialog, IDOK);
  if (!ok) Fail("about OK", "the About dialog has no OK button");
  PostMessageA(ok, BM_CLICK, 0, 0);
  WaitUntil("about closed", [] { return !VisibleTitled(kAboutTitle); });
  Passed("its OK button closes it");

  PostMessageA(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(host.hProcess, kWaitMs) != WAIT_OBJECT_0)
    Fail("close", "the host still runs after its window was closed");
  DWORD code = 1;
  GetExitCodeProcess(host.hProcess, &code);
  if (code != 0) Fail("close", "the host ended with " + std::to_string(code));
  Passed("closing the host window ends the host with 0");

  std::string saved = ReadFile(preferences);
  if (saved.empty()) Fail("preferences", "nothing saved in " + preferences);
  for (const char* kept : kKeptLines)
    if (saved.find(std::string("\n") + kept) == std::string::npos)
      Fail("preferences",
           std::string("no line \"") + kept + "...\" in:\n" + saved);
  Passed("the palette's preferences were saved");
  CloseHandle(host.hThread);
  CloseHandle(host.hProcess);
  return 0;
}
