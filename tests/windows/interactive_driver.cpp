// Drives the development host's interactive mode as a person would, from a
// process of its own: it starts the host on a copy of the plug-in, chooses
// menu items and presses buttons through window messages, drags the palette
// onto the dock, rewrites the plug-in file and reloads it, brings up the
// Error dialog from the Debug menu, closes the host window, reads the
// preferences the run left behind and starts the host again. Each step
// prints one line; on a failure or timeout the host is ended so nothing is
// left running.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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
constexpr char kErrorTitle[] = "Plug-in Error";
// What the host shows, as docs/host-program.md describes it.
constexpr char kTraceTitle[] = "Host calls";
constexpr int kTraceListId = 3;
constexpr char kAlertTitle[] = "Alert";
constexpr char kHostMessageTitle[] = "quaso-devhost";
constexpr int kDockWidth = 232;  // the dock at the client area's right edge
constexpr int kDockedBit = 0x10000;
const char* const kKeptLines[] = {
    "integer \"QuasoPalette\" \"kADM_DPDockCodeStr\" ",
    "string \"QuasoPalette\" \"kADM_DPDockGroupStr\" ",
    "point \"QuasoPalette\" \"kADM_DPLocationStr\" ",
    "boolean \"QuasoPalette\" \"kADM_DPVisibleStr\" true",
};

PROCESS_INFORMATION host{};
std::string gPlugin;  // the copy the host runs, which the driver rewrites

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

BOOL CALLBACK AddText(HWND child, LPARAM text) {
  *reinterpret_cast<std::string*>(text) += " \"" + TitleOf(child) + "\"";
  return TRUE;
}

// What a message box says, its button included.
std::string TextsOf(HWND box) {
  std::string text;
  EnumChildWindows(box, AddText, reinterpret_cast<LPARAM>(&text));
  return text;
}

// Where the host's keys go: whether it is in a menu loop, and the windows
// with the focus and in front. False when Wine cannot say.
bool HostInput(GUITHREADINFO* input) {
  *input = GUITHREADINFO{};
  input->cbSize = sizeof *input;
  return GetGUIThreadInfo(host.dwThreadId, input) != 0;
}

[[noreturn]] void Fail(const char* step, const std::string& why) {
  printf("FAILED: %s: %s\n", step, why.c_str());
  if (host.hProcess) {
    printf("the host's windows:");
    for (HWND window : WindowsOf(host.dwProcessId)) {
      char type[64] = "";
      GetClassNameA(window, type, sizeof type);
      printf(" \"%s\" (%s%s)", TitleOf(window).c_str(), type,
             IsWindowVisible(window) ? "" : ", hidden");
      // A message box or dialog says why.
      if (strcmp(type, "#32770") == 0)
        printf(" saying%s", TextsOf(window).c_str());
    }
    printf("\n");
    GUITHREADINFO thread;
    if (HostInput(&thread))
      printf("the host's input: %s, focus \"%s\", active \"%s\"\n",
             thread.flags & GUI_INMENUMODE ? "in a menu" : "no menu",
             TitleOf(thread.hwndFocus).c_str(),
             TitleOf(thread.hwndActive).c_str());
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
// Each key waits until the host has taken the one before, as a person
// waits for a submenu to open before pressing on.
void Press(HWND window, UINT message, WPARAM key) {
  PostMessageA(window, message, key, message == WM_KEYDOWN ? 1 : 0);
  WaitForInputIdle(host.hProcess, 5000);
  Sleep(150);
}

// Puts the pointer where a drag lets go. Windows with no window manager
// move the pointer at once, but the display may still deliver where it was
// before: the drop is made only once the pointer stays put.
void PointAt(const char* step, int x, int y) {
  SetCursorPos(x, y);
  int still = 0;
  WaitUntil(step, [&] {
    POINT at{};
    GetCursorPos(&at);
    still = at.x == x && at.y == y ? still + 1 : 0;
    if (at.x != x || at.y != y) SetCursorPos(x, y);
    return still >= 3;
  });
}

bool MenusClosed();

// True once `done` holds within `ms`.
template <typename Done>
bool HoldsWithin(DWORD ms, Done done) {
  for (DWORD waited = 0; waited < ms; waited += kPollMs) {
    if (done()) return true;
    Sleep(kPollMs);
  }
  return done();
}

// Opens the menu that `keys` lead to. A person's keys go to the window in
// front, and one that the menu loop was not yet ready for is lost: with no
// window manager Wine may leave another window in front after a dialog or
// palette goes, and its menu loop starts on its own time. So, as a person
// who sees no menu open, the host is brought forward and the keys pressed
// again.
void OpenByKeys(HWND window, const std::vector<WPARAM>& keys) {
  for (int attempt = 1;; ++attempt) {
    if (GetForegroundWindow() != window) {
      SetForegroundWindow(window);
      WaitUntil("host window in front",
                [&] { return GetForegroundWindow() == window; });
    }
    Press(window, WM_SYSCOMMAND, SC_KEYMENU);
    for (WPARAM key : keys) Press(window, WM_KEYDOWN, key);
    if (HoldsWithin(3000, [] { return !MenusClosed(); })) return;
    if (attempt == 3) Fail("menu by keys", "no menu opened in three tries");
    Press(window, WM_KEYDOWN, VK_ESCAPE);
    Press(window, WM_KEYDOWN, VK_ESCAPE);
  }
}

// Opens the menu and chooses the item `chooser` names (Enter: the one the
// keys led to; a letter: the item it underlines).
void ChooseByKeys(HWND window, const std::vector<WPARAM>& keys,
                  WPARAM chooser = VK_RETURN) {
  OpenByKeys(window, keys);
  Press(window, WM_KEYDOWN, chooser);
}

std::string Windows(const char* path) {
  std::string text = "Z:";
  for (const char* c = path; *c; ++c) text += *c == '/' ? '\\' : *c;
  return path[0] == '/' ? text : path;
}

// The host's menus, by the place of each title and item: "Window", "Help",
// "Debug"; Debug holds Reload plug-in, Trace, a separator, Withhold suite,
// Fail next call and Clear faults.
const std::vector<WPARAM> kPaletteItem = {VK_DOWN, VK_RIGHT};
const std::vector<WPARAM> kAbout = {VK_RIGHT, VK_DOWN};
const std::vector<WPARAM> kReload = {VK_RIGHT, VK_RIGHT, VK_DOWN};
const std::vector<WPARAM> kTrace = {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN};
// Up from the first suite wraps to the last one: "ADM Icon Suite".
const std::vector<WPARAM> kWithholdLastSuite = {
    VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_UP};
// The Debug menu: Clear faults is chosen by its underlined letter.
const std::vector<WPARAM> kDebugMenu = {VK_RIGHT, VK_RIGHT, VK_DOWN};

HWND Palette() { return VisibleTitled(kPaletteTitle); }

// True once the host has left its menu loop: the chosen command has run.
// No open menu is not enough: Escape from a menu bar's first menu closes it
// but leaves the bar tracking keys, where the next keys land elsewhere.
bool MenusClosed() {
  for (HWND window : WindowsOf(host.dwProcessId)) {
    char type[16] = "";
    GetClassNameA(window, type, sizeof type);
    if (IsWindowVisible(window) && strcmp(type, "#32768") == 0) return false;
  }
  GUITHREADINFO thread;
  if (!HostInput(&thread))
    Fail("menus", "cannot read the host's menu state (error " +
                      std::to_string(GetLastError()) + ")");
  return (thread.flags & GUI_INMENUMODE) == 0;
}

// The dock, in screen pixels.
RECT DockArea(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
  ClientToScreen(window, &topLeft);
  ClientToScreen(window, &bottomRight);
  return {bottomRight.x - kDockWidth, topLeft.y, bottomRight.x, bottomRight.y};
}

// In the dock, a palette stands centred in the column: where a person lets
// it go there is not where it stays.
bool InDock(HWND window, HWND palette) {
  RECT dock = DockArea(window), r{};
  if (!palette || !GetWindowRect(palette, &r)) return false;
  int centred = dock.left + (kDockWidth - (r.right - r.left)) / 2;
  return r.left == centred && r.right <= dock.right && r.top >= dock.top &&
         r.bottom <= dock.bottom;
}

// The palette's window once it is shown and stands in the dock.
HWND DockedPalette(const char* step, HWND window) {
  return WaitFor(step, [&]() -> HWND {
    HWND palette = Palette();
    return InDock(window, palette) ? palette : nullptr;
  });
}

void Click(const char* step, HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (!button) Fail(step, "no button " + std::to_string(id));
  PostMessageA(button, BM_CLICK, 0, 0);
}

// Presses the only button of a message box, as Enter does.
void Acknowledge(HWND box) {
  printf("   it says:%s\n", TextsOf(box).c_str());
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

int ListCount(HWND list) {
  return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
}

void CopyPlugin(const char* step, const std::string& from) {
  // Fails while the host holds the file: it must load a copy of its own.
  if (!CopyFileA(from.c_str(), gPlugin.c_str(), FALSE))
    Fail(step, "cannot write " + gPlugin + " (error " +
                   std::to_string(GetLastError()) + ")");
}

void Start(const std::string& program, const std::string& preferences,
           const std::string& more) {
  std::string line = "\"" + program + "\" " + more + " --preferences \"" +
                     preferences + "\" \"" + gPlugin + "\"";
  STARTUPINFOA start{};
  start.cb = sizeof start;
  // The host's own lines (what it reloaded, what it could not) among ours.
  fflush(stdout);
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0,
                      nullptr, nullptr, &start, &host))
    Fail("start", "cannot start " + program + " (error " +
                      std::to_string(GetLastError()) + ")");
}

void CloseHost() {
  PostMessageA(HostWindow(), WM_CLOSE, 0, 0);
  if (WaitForSingleObject(host.hProcess, kWaitMs) != WAIT_OBJECT_0)
    Fail("close", "the host still runs after its window was closed");
  DWORD code = 1;
  GetExitCodeProcess(host.hProcess, &code);
  if (code != 0) Fail("close", "the host ended with " + std::to_string(code));
  CloseHandle(host.hThread);
  CloseHandle(host.hProcess);
  host = PROCESS_INFORMATION{};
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
  if (argc != 5) {
    fprintf(stderr,
            "usage: interactive_driver HOST.exe PLUGIN PREFERENCES MESSAGES\n");
    return 2;
  }
  std::string program = Windows(argv[1]);
  std::string built = Windows(argv[2]);
  std::string preferences = Windows(argv[3]);
  gPlugin = preferences + ".aip";
  // The Error dialog's messages, list 16050, as the application has them.
  std::string lists = "--list \"16050=" + Windows(argv[4]) + "\"";
  DeleteFileA(preferences.c_str());
  if (GetFileAttributesA(preferences.c_str()) != INVALID_FILE_ATTRIBUTES)
    Fail("start", "the old preference file " + preferences + " stays");
  CopyPlugin("start", built);

  Start(program, preferences, lists);
  Passed("the host started");
  HWND window = WaitFor("host window", HostWindow);
  Passed("the host window is up");
  WaitFor("palette at start", Palette);
  Passed("the palette is shown at start");

  // Window > Tool Palettes > the palette's item: the first of each.
  ChooseByKeys(window, kPaletteItem);
  WaitUntil("palette hidden", [] { return !Palette(); });
  Passed("Window > Tool Palettes > palette item hides the palette");
  ChooseByKeys(window, kPaletteItem);
  WaitFor("palette shown", Palette);
  Passed("the same item shows it again");

  ChooseByKeys(window, kAbout);
  HWND dialog =
      WaitFor("about dialog", [] { return VisibleTitled(kAboutTitle); });
  Passed("Help > About Plug-ins... opens the About dialog");
  Click("about OK", dialog, IDOK);
  WaitUntil("about closed", [] { return !VisibleTitled(kAboutTitle); });
  Passed("its OK button closes it");

  ChooseByKeys(window, kTrace);
  HWND trace =
      WaitFor("trace window", [] { return VisibleTitled(kTraceTitle); });
  HWND list = GetDlgItem(trace, kTraceListId);
  if (!list) Fail("trace window", "it has no list");
  WaitUntil("trace lists", [&] { return ListCount(list) > 0; });
  int listed = ListCount(list);
  ChooseByKeys(window, kPaletteItem);
  WaitUntil("palette hidden", [] { return !Palette(); });
  WaitUntil("trace grows", [&] { return ListCount(list) > listed; });
  Passed("Debug > Trace lists the host calls, new ones as they come");
  ChooseByKeys(window, kPaletteItem);
  HWND palette = WaitFor("palette shown", Palette);

  // A drag by the caption, let go over the dock.
  RECT dock = DockArea(window);
  SendMessageA(palette, WM_ENTERSIZEMOVE, 0, 0);
  SetWindowPos(palette, nullptr, dock.left + 2, dock.top + 60, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PointAt("pointer over the dock", dock.left + 40, dock.top + 40);
  SendMessageA(palette, WM_EXITSIZEMOVE, 0, 0);
  palette = DockedPalette("docked by a drag", window);
  Passed("the palette dragged onto the dock stands in it");

  // The trace window, a palette of the host's own, let go over the lower
  // half of the docked palette: it joins that group, under it (a new group
  // would put its header between them).
  RECT under{};
  GetWindowRect(palette, &under);
  SendMessageA(trace, WM_ENTERSIZEMOVE, 0, 0);
  PointAt("pointer under the palette", dock.left + 40, under.bottom - 5);
  SendMessageA(trace, WM_EXITSIZEMOVE, 0, 0);
  WaitUntil("trace in the palette's group", [&] {
    RECT r{};
    GetWindowRect(trace, &r);
    return InDock(window, trace) && r.top > under.bottom &&
           r.top - under.bottom < 10;
  });
  Passed("the trace window dropped on the palette joins its dock group");

  // The build replaces the file while the host runs; then Debug > Reload.
  CopyPlugin("rewrite", built);
  ChooseByKeys(window, kReload);
  WaitUntil("reload", [&] { return !IsWindow(palette); });
  palette = DockedPalette("reloaded palette", window);
  Passed(
      "Debug > Reload plug-in loads the rewritten file; the palette "
      "comes back into the dock");

  // Two clicks to the Error dialog: a suite withheld, then opening the
  // palette's menu, whose "AI Update" must take the suites (with the
  // palette gone, nothing holds them).
  SendMessageA(palette, WM_SYSCOMMAND, SC_CLOSE, 0);
  WaitUntil("palette closed", [] { return !Palette(); });
  ChooseByKeys(window, kWithholdLastSuite);
  Sleep(500);
  WaitUntil("suite withheld", MenusClosed);
  OpenByKeys(window, kPaletteItem);
  // The alert first, then the Error dialog with the message for the code.
  HWND alert = WaitFor("alert", [] { return VisibleTitled(kAlertTitle); });
  Acknowledge(alert);
  WaitUntil("alert gone", [] { return !VisibleTitled(kAlertTitle); });
  HWND error =
      WaitFor("error dialog", [] { return VisibleTitled(kErrorTitle); });
  Passed(
      "Debug > Withhold suite, then Window > Tool Palettes: the alert, then "
      "the Error dialog");
  Click("error OK", error, IDOK);
  WaitUntil("error closed", [] { return !VisibleTitled(kErrorTitle); });
  // A disabled window takes no menu keys: the modal dialog's end comes first.
  WaitUntil("host enabled", [&] { return IsWindowEnabled(window) != 0; });
  // The menus stayed open under the dialog: Escape leaves them.
  for (int i = 0; i < 4 && !MenusClosed(); ++i)
    Press(window, WM_KEYDOWN, VK_ESCAPE);
  WaitUntil("menus closed", MenusClosed);
  Passed("the alert and the Error dialog close");
  // Closed from its frame, the palette comes back with the next run of the
  // plug-in: faults cleared, a reload brings it, into its dock.
  ChooseByKeys(window, kDebugMenu, 'C');
  WaitUntil("faults cleared", MenusClosed);
  ChooseByKeys(window, kReload);
  DockedPalette("palette after the faults", window);
  if (VisibleTitled(kErrorTitle) || VisibleTitled(kAlertTitle))
    Fail("faults cleared", "the plug-in still meets a fault");
  Passed(
      "Debug > Clear faults, then a reload: the palette is back in its "
      "dock");

  CloseHost();
  Passed("closing the host window ends the host with 0");
  std::string saved = ReadFile(preferences);
  if (saved.empty()) Fail("preferences", "nothing saved in " + preferences);
  for (const char* kept : kKeptLines)
    if (saved.find(std::string("\n") + kept) == std::string::npos)
      Fail("preferences",
           std::string("no line \"") + kept + "...\" in:\n" + saved);
  size_t code = saved.find(kKeptLines[0]);
  if (!(strtol(saved.c_str() + code + strlen(kKeptLines[0]), nullptr, 0) &
        kDockedBit))
    Fail("preferences", "the dock code is not docked in:\n" + saved);
  Passed("the palette's preferences were saved, docked");

  // A second run, watching the file: the palette is back in its dock.
  Start(program, preferences, "--watch " + lists);
  window = WaitFor("host window again", HostWindow);
  palette = DockedPalette("palette in the dock again", window);
  Passed("started again, the palette stands in its dock");
  // A file that no longer loads is named; the host stays up.
  HANDLE file = CreateFileA(gPlugin.c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD wrote = 0;
  if (file == INVALID_HANDLE_VALUE ||
      !WriteFile(file, "not a library", 13, &wrote, nullptr))
    Fail("broken file", "cannot write " + gPlugin);
  CloseHandle(file);
  HWND told = WaitFor("named", [] { return VisibleTitled(kHostMessageTitle); });
  Passed("--watch: a plug-in file that no longer loads is named");
  Acknowledge(told);
  WaitUntil("message gone", [] { return !VisibleTitled(kHostMessageTitle); });
  CopyPlugin("mended", built);
  DockedPalette("mended", window);
  Passed("--watch: the mended file is loaded, the palette back in its dock");
  CloseHost();
  Passed("closing the host window ends the host with 0");
  DeleteFileA(gPlugin.c_str());
  return 0;
}
