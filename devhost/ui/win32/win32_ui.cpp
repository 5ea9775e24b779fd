/*
 * Drives the host's Windows interface, tying the session, the host window, the plug-in's dialogs
 * and the trace window together. Scripted actions send the same messages a person's clicks would,
 * then read the host window's lastResult; Settle runs whatever is pending in between. RunForPerson
 * runs the message loop for a person, reporting trace lines and alerts after each message, and can
 * reload the plug-in when its file changes or cycle its library after each message that reached
 * it. Open or Launch must make the window before scripted calls; until then, and after it closes,
 * Unreachable makes them fail with a reason.
 */
#include "devhost/ui/win32/win32_ui.h"

#include <filesystem>

#include "devhost/formats/file_path.h"
#include "devhost/formats/text.h"
#include "devhost/plugin_file/plugin_check.h"
#include "devhost/ui/win32/snapshot.h"

Win32Ui::Win32Ui(DevHost& host, PluginSession& session, std::ostream& out)
    : host_(host),
      session_(session),
      out_(out),
      dialogs_(host),
      window_(host, session),
      trace_(host.trace(), window_.dock()) {
  // The host reaches the dialog windows through this pointer; the destructor clears it.
  host_.dialogs.windows = &dialogs_;
  dialogs_.set_dock(&window_.dock());
  window_.onReload = [this] { Reload(); };
  window_.onTrace = [this] { trace_.Toggle(window_.handle()); };
}

Win32Ui::~Win32Ui() { host_.dialogs.windows = nullptr; }

void Win32Ui::Loaded() {
  // The session has read the module's templates; pictures come from it too.
  dialogs_.set_module(static_cast<HMODULE>(session_.module()));
}

void PrepareWindows() {
  // A throwaway popup window, destroyed at once; nothing from it is kept.
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window) DestroyWindow(window);
}

void Win32Ui::Settle() {
  // Everything pending, painting included; WM_QUIT only ends a person's run.
  MSG message;
  // Three rounds of draining the queue, with 20 ms pauses between rounds when pauses_ is set.
  for (int round = 0; round < 3; ++round) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (pauses_) Sleep(20);
  }
}

bool Win32Ui::Open(std::string* why) {
  // A second call keeps the window that exists.
  if (window_.handle()) return true;
  std::string title = "quaso-devhost: " + session_.path();
  if (!window_.Create(title)) {
    *why = "Windows refused to make the host window";
    return false;
  }
  // Dialogs get their owner before the window first shows.
  dialogs_.set_owner(window_.handle());
  window_.Show();
  Settle();
  return true;
}

HostError Win32Ui::Launch() {
  std::string why;
  if (!Open(&why)) {
    out_ << "   " << why << "\n";
    return -1;
  }
  // Startup runs after the window exists, and the menus are rebuilt because it may add items.
  // ApplicationStarted is sent even when Startup failed, but Startup's error is what gets
  // returned.
  HostError started = session_.Startup();
  window_.RebuildMenus();
  Settle();
  HostError notified = session_.ApplicationStarted();
  running_ = true;
  return started ? started : notified;
}

std::string Win32Ui::Unreachable() const {
  // Checked first: a closed window has a null handle too.
  if (window_.closed()) return "the host window has been closed";
  if (!window_.handle()) return "the host window has not been made";
  return "";
}

bool Win32Ui::Quit(HostError* result, std::string* why) {
  *why = Unreachable();
  if (!why->empty()) return false;
  // SendMessage runs Handle at once, whose WM_CLOSE case runs the shut-down; Settle then lets the
  // destruction finish.
  SendMessageA(window_.handle(), WM_CLOSE, 0, 0);
  Settle();
  *result = window_.lastResult();
  return true;
}

bool Win32Ui::OpenMenus(HostError* result, std::string* why) {
  *why = Unreachable();
  if (!why->empty()) return false;
  // What Windows sends when a person opens a group's menu: one opening
  // sends "AI Update" to every item that asked. With no group there is no
  // menu of the plug-in's to open, and nothing is sent.
  *result = 0;
  // Sends one WM_INITMENUPOPUP, for the first item whose group has a submenu; the result stays 0
  // if there is none.
  for (const auto& item : host_.menus.items()) {
    HMENU menu = window_.GroupMenu(item->group);
    if (!menu) continue;
    SendMessageA(window_.handle(), WM_INITMENUPOPUP,
                 reinterpret_cast<WPARAM>(menu), 0);
    *result = window_.lastResult();
    break;
  }
  return true;
}

bool Win32Ui::Choose(MenuItem& item, HostError* result, std::string* why) {
  *why = Unreachable();
  if (!why->empty()) return false;
  // A zero ID means the item has no command in the current bar.
  UINT id = window_.CommandOf(item);
  if (!id) {
    // Added since the menus were last built (by a message other than
    // start-up): the menu bar shows what is there now.
    window_.RebuildMenus();
    id = window_.CommandOf(item);
  }
  if (!id) {
    *why = "the menu bar has no command for item " + QuoteText(item.name);
    return false;
  }
  // Notification code 0, as a menu command arrives.
  SendMessageA(window_.handle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
  *result = window_.lastResult();
  return true;
}

bool Win32Ui::About(HostError* result, std::string* why) {
  *why = Unreachable();
  if (!why->empty()) return false;
  SendMessageA(window_.handle(), WM_COMMAND,
               MAKEWPARAM(HostWindow::kAboutCommand, 0), 0);
  *result = window_.lastResult();
  return true;
}

void Win32Ui::Press(ModelDialog& dialog, int32_t itemId) {
  HWND window = Win32Dialogs::WindowOf(dialog);
  HWND control = window ? GetDlgItem(window, itemId) : nullptr;
  // Class names longer than the buffer are cut, so only a control of class Button (compared
  // ignoring case) gets BM_CLICK.
  char type[16] = "";
  if (control) GetClassNameA(control, type, sizeof type);
  if (control && lstrcmpiA(type, "Button") == 0)
    SendMessageA(control, BM_CLICK, 0, 0);  // a click as the mouse gives it
  else if (window)
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(itemId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(control ? control : window));
}

void Win32Ui::Move(ModelDialog& dialog, int32_t left, int32_t top) {
  if (HWND window = Win32Dialogs::WindowOf(dialog))
    SetWindowPos(window, nullptr, left, top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Ui::Dock(ModelDialog& dialog, const std::string& group,
                   int32_t code) {
  // The path a drop onto the dock takes.
  host_.dialogs.SetGroup(dialog, group, code);
}

void Win32Ui::Close(ModelDialog& dialog) {
  if (HWND window = Win32Dialogs::WindowOf(dialog))
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool Win32Ui::Snapshot(ModelDialog* dialog, const std::string& path,
                       size_t* colours, std::string* why) {
  // A null dialog means the host window. A null window fails in CaptureWindow with its reason.
  HWND window = dialog ? Win32Dialogs::WindowOf(*dialog) : window_.handle();
  if (window) BringForward(window);
  // Wine brings a painted picture to the screen a little later: the
  // picture is taken once two copies in a row agree.
  Picture last, now;
  // At most 20 captures with a Settle before each; the first can never match the empty `last`. If
  // no two agree, the 20th capture is written.
  for (int tries = 0; tries < 20; ++tries) {
    Settle();
    if (!CaptureWindow(window, &now, why)) return false;
    if (now == last) break;
    last = std::move(now);
    now = Picture{};
  }
  *colours = last.Colours();
  return WritePng(last, path, why);
}

bool Win32Ui::MenuShowsChecked(const MenuItem& item, bool* checked) {
  HMENU menu = window_.GroupMenu(item.group);
  UINT id = window_.CommandOf(item);
  if (!menu || !id) return false;
  UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
  // GetMenuState returns -1 when the menu has no such command.
  if (state == static_cast<UINT>(-1)) return false;
  *checked = (state & MF_CHECKED) != 0;
  return true;
}

bool Win32Ui::ShowsDocked(const ModelDialog& dialog, bool* docked) {
  HWND window = Win32Dialogs::WindowOf(dialog);
  RECT r, area = window_.dock().Area();
  // Counts as docked only when the frame lies wholly inside the column.
  if (!window || !GetWindowRect(window, &r)) return false;
  *docked = r.left >= area.left && r.right <= area.right && r.top >= area.top &&
            r.bottom <= area.bottom;
  return true;
}

bool Win32Ui::ControlText(const ModelItem& item, std::string* text) {
  HWND window = item.dialog ? Win32Dialogs::WindowOf(*item.dialog) : nullptr;
  // An ID of -1 has no control to read. Text longer than 1023 bytes is cut.
  if (!window || item.id == -1) return false;
  HWND control = GetDlgItem(window, item.id);
  if (!control) return false;
  char buffer[1024] = "";
  GetWindowTextA(control, buffer, sizeof buffer);
  *text = buffer;
  return true;
}

void Win32Ui::Report() {
  trace_.Refresh();
  if (liveTrace_) {
    // Only the lines logged since the last print are written.
    out_ << host_.trace().Text(printed_) << std::flush;
    printed_ = host_.trace().Size();
  }
  while (alerted_ < host_.alerts.size()) {
    // The index moves past the alert before its box opens, so each alert shows once.
    std::string text = host_.alerts[alerted_++];
    MessageBoxA(window_.handle(), text.c_str(), "Alert",
                MB_OK | MB_ICONEXCLAMATION);
  }
}

void Win32Ui::Tell(const std::string& text) {
  out_ << text << "\n" << std::flush;
  // The text names files in the host's encoding of names.
  MessageBoxW(window_.handle(), FilePath(text).c_str(), L"quaso-devhost",
              MB_OK | MB_ICONWARNING);
}

std::string Win32Ui::CopyFolder() {
  // A folder in the temp directory named after the process ID, such as quaso-devhost-4242.
  wchar_t temp[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temp);
  return HostFileName(
      std::filesystem::path(temp) /
      ("quaso-devhost-" + std::to_string(GetCurrentProcessId())));
}

std::string Win32Ui::Stamp() const {
  std::error_code failed;
  std::filesystem::path file = FilePath(session_.path());
  auto time = std::filesystem::last_write_time(file, failed);
  // Empty when the file's time cannot be read; a size that cannot be read counts as 0.
  if (failed) return "";
  auto size = std::filesystem::file_size(file, failed);
  return std::to_string(time.time_since_epoch().count()) + "/" +
         std::to_string(failed ? 0 : size);
}

void Win32Ui::Watch() {
  // Reloads once the file has changed and then stood still for a tick:
  // a linker writes it in pieces.
  std::string now = Stamp();
  // Stamps A then B then B reload at the second B: the first tick only notes the change. Reload
  // sets loadedStamp_, so the same B does not reload again.
  if (!now.empty() && now != loadedStamp_ && now == lastStamp_) Reload();
  lastStamp_ = now;
}

void Win32Ui::Reload() {
  out_ << "reloading \"" << session_.path() << "\"\n";
  // running_ stays false after a failed reload, so the next one skips Shutdown.
  if (running_) session_.Shutdown();
  running_ = false;
  Report();
  if (host_.AccessRefsHeld() != 0) {
    Tell("plug-in \"" + session_.path() +
         "\" still holds an access reference after its shut-down, so it "
         "stays loaded; close its windows and reload again");
    return;
  }
  loadedStamp_ = Stamp();
  std::string why;
  if (CheckPluginFile(session_.path(), &why) != PluginFault::kNone) {
    // A file that fails the check is dropped, so nothing of it stays loaded.
    session_.Drop();
    Tell(why +
         "; the host runs on without it: fix it and choose Debug > "
         "Reload plug-in");
    return;
  }
  if (!session_.ReloadFile()) {
    Tell(session_.error() + "; the host runs on without it");
    return;
  }
  // Loaded hands the new module to the dialogs before Startup can open any.
  Loaded();
  session_.Startup();
  window_.RebuildMenus();
  session_.ApplicationStarted();
  running_ = true;
  out_ << "reloaded \"" << session_.path() << "\"\n";
  Report();
}

void Win32Ui::RunForPerson(bool liveTrace, bool cycleLibrary, bool watch) {
  liveTrace_ = liveTrace;
  loadedStamp_ = lastStamp_ = Stamp();
  // A thread timer with no window; its messages reach the loop with a null hwnd.
  if (watch) SetTimer(nullptr, 0, 1000, nullptr);
  host_.dialogs.modalUser = [this](ModelDialog& dialog) {
    MSG message;
    HWND window = Win32Dialogs::WindowOf(dialog);
    // The loop a modal dialog runs for a person; a GetMessage result of 0 or less means WM_QUIT or
    // an error.
    while (!dialog.modalEnded && !dialog.dismissed) {
      if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
        // The program is ending: the dialog goes, the quit stays pending.
        dialog.dismissed = true;
        PostQuitMessage(0);
        break;
      }
      if (!IsDialogMessageA(window, &message)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
      Report();
    }
  };
  HostError launched = Launch();
  Report();
  if (launched) out_ << "launch answered " << RenderCode(launched) << "\n";
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    // Thread timer ticks are handled here and never dispatched.
    if (message.message == WM_TIMER && !message.hwnd) {
      if (watch && !window_.closed()) Watch();
      continue;
    }
    // The trace size before the message shows afterwards whether the plug-in was called.
    size_t calls = host_.trace().Size();
    bool handled = false;
    for (ModelDialog* dialog : host_.dialogs.Live())
      if (HWND window = Win32Dialogs::WindowOf(*dialog))
        handled = handled || IsDialogMessageA(window, &message);
    if (!handled) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Report();
    // Only after a message that reached the plug-in.
    if (cycleLibrary && host_.trace().Size() != calls && !window_.closed() &&
        host_.AccessRefsHeld() == 0 && session_.loaded()) {
      HostError result = 0;
      if (session_.UnloadLibrary() && session_.ReloadLibrary(&result))
        Loaded();
      else
        out_ << session_.error() << "\n";
      Report();
    }
  }
  HostError ignored = 0;
  std::string why;
  // If the loop ended without the window closing, the plug-in is still shut down the usual way.
  if (!window_.closed()) Quit(&ignored, &why);
  Report();
  // The hook captures this, so it is cleared before the run ends.
  host_.dialogs.modalUser = nullptr;
}
