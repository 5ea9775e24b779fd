/*
 * Shows the host's trace as a tool window that can join the dock. It keeps its own formatted copy
 * of the entries since the last clear in lines_, with seen_ counting the trace entries already
 * taken. Refresh appends new lines and adds the ones that pass the filter to the list box, while
 * Refill rebuilds the list box from lines_ after a clear, a filter change or a trim. Its group and
 * code live in this object for the dock to read, and its window messages drive the dock's drag and
 * Dock command handling.
 */
#include "devhost/ui/win32/trace_window.h"

#include <ctype.h>

#include <algorithm>

#include "devhost/plugin_file/object_watch.h"

namespace {

constexpr char kTraceClassName[] = "quaso-devhost trace";
constexpr int kFilterId = 1;
constexpr int kClearId = 2;
// Lines kept; the oldest half goes when there are more.
constexpr size_t kMostLines = 20000;

// The unsigned char cast keeps tolower defined for bytes above 127. The filter text is lowered the
// same way, so matching ignores case.
std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// The window is made only on the first Toggle.
TraceWindow::TraceWindow(const Trace& trace, DockColumn& dock)
    : trace_(trace), dock_(dock) {}

TraceWindow::~TraceWindow() {
  if (window_) {
    // Removing the window from the dock first, then destroying it; WM_DESTROY's Remove then finds
    // nothing.
    dock_.Remove(window_);
    DestroyOwnedWindow(window_);
  }
}

bool TraceWindow::Make(HWND owner) {
  HINSTANCE instance =
      RegisterOwnerClass<TraceWindow>(kTraceClassName, COLOR_BTNFACE);
  RECT o{};
  GetWindowRect(owner, &o);
  // Opens 40 pixels right of and 120 below the owner's top-left corner, hidden until Toggle shows
  // it. The child controls start at zero size for Fit to set.
  window_ = CreateWindowExA(WS_EX_TOOLWINDOW, kTraceClassName, kTitle,
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                            o.left + 40, o.top + 120, 224, 260, owner, nullptr,
                            instance, this);
  if (!window_) return false;
  MarkHostWindow(window_);
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  filter_ = CreateWindowExA(
      WS_EX_CLIENTEDGE, "Edit", "",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0, window_,
      reinterpret_cast<HMENU>(kFilterId), nullptr, nullptr);
  clear_ = CreateWindowExA(
      0, "Button", "Clear", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
      0, 0, 0, 0, window_, reinterpret_cast<HMENU>(kClearId), nullptr, nullptr);
  list_ = CreateWindowExA(WS_EX_CLIENTEDGE, "ListBox", "",
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL |
                              LBS_NOINTEGRALHEIGHT | LBS_NOSEL,
                          0, 0, 0, 0, window_, reinterpret_cast<HMENU>(kListId),
                          nullptr, nullptr);
  for (HWND child : {filter_, clear_, list_})
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // 2000 pixels of horizontal scroll, so long lines can be read.
  SendMessageA(list_, LB_SETHORIZONTALEXTENT, 2000, 0);
  Fit();
  // The dock calls this with a new group and code; storing them before Regroup matters, because
  // Regroup reads them through the pointers.
  dock_.Add(window_, &group_, &code_,
            [this](HWND, const std::string& group, int32_t code) {
              group_ = group;
              code_ = code;
              dock_.Regroup(window_);
            });
  return true;
}

void TraceWindow::Toggle(HWND owner) {
  if (!window_ && !Make(owner)) return;
  // Lines are brought up to date before the window appears; SW_SHOWNA leaves focus where it is.
  bool show = !IsWindowVisible(window_);
  if (show) Refresh();
  ShowWindow(window_, show ? SW_SHOWNA : SW_HIDE);
  // Hidden palettes leave the dock's layout, so it is laid out again either way.
  dock_.LayOut();
}

void TraceWindow::Fit() {
  RECT r;
  GetClientRect(window_, &r);
  int width = r.right - r.left, height = r.bottom - r.top;
  // For a client width of 216: the filter is 144 wide, Clear spans 152 to 212 and the list 208.
  // The minimums keep sizes positive in a very small window.
  MoveWindow(filter_, 4, 4, std::max(width - 72, 20), 22, TRUE);
  MoveWindow(clear_, std::max(width - 64, 24), 4, 60, 22, TRUE);
  MoveWindow(list_, 4, 30, std::max(width - 8, 10), std::max(height - 34, 10),
             TRUE);
}

bool TraceWindow::Passes(const std::string& line) const {
  return filterText_.empty() ||
         Lower(line).find(filterText_) != std::string::npos;
}

void TraceWindow::Show(const std::string& line) {
  // Lines that fail the filter stay in lines_ and show up again when the filter changes.
  if (Passes(line))
    SendMessageA(list_, LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(line.c_str()));
}

void TraceWindow::Refill() {
  // Redraw is off while the list box is refilled, then it scrolls to the last line.
  SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list_, LB_RESETCONTENT, 0, 0);
  for (const std::string& line : lines_) Show(line);
  SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
  int count = static_cast<int>(SendMessageA(list_, LB_GETCOUNT, 0, 0));
  SendMessageA(list_, LB_SETTOPINDEX, count > 0 ? count - 1 : 0, 0);
  InvalidateRect(list_, nullptr, TRUE);
}

void TraceWindow::Refresh() {
  if (!window_) return;
  if (seen_ > trace_.Size()) seen_ = 0;  // the host's trace began anew
  if (seen_ == trace_.Size()) return;
  const auto& entries = trace_.Entries();
  size_t first = lines_.size();
  // Takes every entry past seen_, adding the suite in brackets so the filter can match it.
  for (; seen_ < entries.size(); ++seen_) {
    // --trace's own line, its suite after it for the filter.
    const TraceEntry& entry = entries[seen_];
    lines_.push_back(entry.suite.empty()
                         ? entry.Line()
                         : entry.Line() + "   [" + entry.suite + "]");
  }
  if (lines_.size() > kMostLines) {
    // Over the limit, the oldest half goes: 20001 lines drop 10000 and keep 10001. List box rows
    // no longer match lines_, so everything is refilled.
    lines_.erase(lines_.begin(),
                 lines_.begin() + static_cast<long>(lines_.size() / 2));
    Refill();
    return;
  }
  // Only the lines added by this call are offered to the list box.
  for (size_t i = first; i < lines_.size(); ++i) Show(lines_[i]);
  int count = static_cast<int>(SendMessageA(list_, LB_GETCOUNT, 0, 0));
  SendMessageA(list_, LB_SETTOPINDEX, count > 0 ? count - 1 : 0, 0);
}

LRESULT TraceWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      // WM_SIZE arrives while the window is being made, before the children exist.
      if (list_) Fit();
      break;
    case WM_COMMAND:
      if (LOWORD(wparam) == kClearId) {
        lines_.clear();
        Refill();
      } else if (LOWORD(wparam) == kFilterId && HIWORD(wparam) == EN_CHANGE) {
        // Filter text beyond 255 characters is cut off.
        char text[256] = "";
        GetWindowTextA(filter_, text, sizeof text);
        filterText_ = Lower(text);
        Refill();
      }
      return 0;
    case WM_ENTERSIZEMOVE:
      // Sent when a move or a resize begins; the position of the cursor when it ends is handed to
      // the dock as the drop point.
      dock_.DragBegins(window_);
      break;
    case WM_EXITSIZEMOVE: {
      POINT at;
      GetCursorPos(&at);
      dock_.Dropped(window_, at);
      break;
    }
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command, so they are masked off before comparing.
      if ((wparam & 0xFFF0) == DockColumn::kDockCommand) {
        dock_.Toggle(window_);
        return 0;
      }
      break;
    case WM_DESTROY:
      // Gone with the host window, its owner.
      dock_.Remove(window_);
      window_ = nullptr;
      return 0;
    case WM_CLOSE:
      // Closing only hides it: Debug > Trace brings it back, lines kept.
      ShowWindow(window_, SW_HIDE);
      dock_.LayOut();
      return 0;
  }
  return DefWindowProcA(window_, message, wparam, lparam);
}
