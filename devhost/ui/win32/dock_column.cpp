/*
 * Keeps a list of palette windows and places the docked ones in a fixed-width column at the right
 * edge of the host's client area. Each member's group and code are read through pointers into its
 * owner's storage. Changes are made only through the member's apply callback, which is expected to
 * end in Regroup; Regroup records the docked state, moves an undocked palette back to where it
 * floated, relabels its system-menu command and lays the column out again. LayOut and Paint both
 * run LayOutDock over the same visible members, so windows and header bars line up.
 */
#include "devhost/ui/win32/dock_column.h"

#include "devhost/core/dock.h"

namespace {

// The window's screen rectangle, frame included; an all-zero rectangle when GetWindowRect fails.
RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

}  // namespace

// Converts the host's client rectangle to screen pixels and keeps its rightmost kWidth pixels: a
// client area whose right edge lands at screen x 992 gives a column from 760 to 992. Empty when
// there is no host yet.
RECT DockColumn::Area() const {
  RECT r{};
  if (!host_ || !GetClientRect(host_, &r)) return r;
  POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
  ClientToScreen(host_, &topLeft);
  ClientToScreen(host_, &bottomRight);
  return {bottomRight.x - kWidth, topLeft.y, bottomRight.x, bottomRight.y};
}

// Linear search by handle. The pointer is valid only until members_ next grows or shrinks.
DockColumn::Member* DockColumn::Find(HWND window) {
  for (Member& member : members_)
    if (member.window == window) return &member;
  return nullptr;
}

void DockColumn::Add(HWND window, const std::string* group, const int32_t* code,
                     Apply apply) {
  // Starts undocked with its current rectangle as its floating place; Regroup then reads the
  // owner's code and docks it if that code says so.
  members_.push_back(
      {window, group, code, std::move(apply), WindowRect(window), false});
  // Each Add appends another separator and Dock item. The window's own WM_SYSCOMMAND handling must
  // pass kDockCommand on to Toggle.
  if (HMENU menu = GetSystemMenu(window, FALSE)) {
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kDockCommand, "Dock");
  }
  Regroup(window);
}

// Erases only the first entry for the window and lays out the rest so no gap stays; an unknown
// window does nothing.
void DockColumn::Remove(HWND window) {
  for (size_t i = 0; i < members_.size(); ++i)
    if (members_[i].window == window) {
      members_.erase(members_.begin() + static_cast<long>(i));
      LayOut();
      return;
    }
}

void DockColumn::Regroup(HWND window) {
  Member* m = Find(window);
  if (!m) return;
  bool docked = DockedCode(*m->code);
  // Docking by code or menu, not by a drag: the place it floats at now is kept for when it floats
  // again. During a drag, DragBegins already kept it, before the window moved.
  if (docked && !m->docked && !m->dragged) m->floating = WindowRect(window);
  if (!docked && m->docked && !m->dragged) {
    // Where it floated before; one that came docked (its place saved in
    // the dock) floats beside the dock instead of over it.
    RECT area = Area(), over;
    POINT at{m->floating.left, m->floating.top};
    if (IntersectRect(&over, &area, &m->floating))
      at.x = area.left - (m->floating.right - m->floating.left) - 8;
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Updated only after both transitions, which compare against the old state.
  m->docked = docked;
  if (HMENU menu = GetSystemMenu(window, FALSE))
    ModifyMenuA(menu, kDockCommand, MF_BYCOMMAND | MF_STRING, kDockCommand,
                docked ? "Float" : "Dock");
  LayOut();
}

void DockColumn::DragBegins(HWND window) {
  if (Member* m = Find(window)) {
    if (!m->docked) m->floating = WindowRect(window);
    m->dragged = true;
  }
}

void DockColumn::Dropped(HWND window, POINT at) {
  Member* m = Find(window);
  if (!m) return;
  RECT area = Area();
  if (PtInRect(&area, at)) {
    ApplyChange(window, at.y - area.top - kDockGap);
  } else if (m->docked) {
    // Dragged out of the dock: it floats where it was let go.
    m->floating = WindowRect(window);
    int32_t code = *m->code;
    m->apply(window, *m->group,
             DockCode(code, false, DockRow(code), DockPlace(code)));
  }
  // Looked up again because apply and ApplyChange run owner code that may change members_. The
  // flag is cleared only now, so Regroup, called during apply, leaves the dropped window where it
  // was let go.
  if ((m = Find(window))) m->dragged = false;
  // Also snaps a palette that was dragged within the column back into its place.
  LayOut();
}

void DockColumn::Toggle(HWND window) {
  Member* m = Find(window);
  if (!m) return;
  if (m->docked) {
    int32_t code = *m->code;
    // Same row and place with docked cleared; since no drag is under way, Regroup moves it back to
    // its floating rectangle.
    m->apply(window, *m->group,
             DockCode(code, false, DockRow(code), DockPlace(code)));
  } else {
    // -1 is handed to DockAt in place of a drop height.
    ApplyChange(window, -1);
  }
}

// Lets DockAt compute the new group and codes for every visible palette the change touches, then
// gives each code to its palette's own apply. Keys that are no longer members are skipped.
void DockColumn::ApplyChange(HWND window, int y) {
  std::vector<DockEntry> entries = Shown();
  DockChange change = DockAt(entries, window, y);
  for (const auto& [key, code] : change.codes) {
    // DockEntry keys carry the HWND as a const void*.
    HWND member = static_cast<HWND>(const_cast<void*>(key));
    if (Member* m = Find(member)) m->apply(member, change.group, code);
  }
}

std::vector<DockEntry> DockColumn::Shown() const {
  // A hidden palette leaves no gap; it takes its place when shown.
  std::vector<DockEntry> entries;
  for (const Member& m : members_) {
    if (!IsWindowVisible(m.window)) continue;
    RECT r = WindowRect(m.window);
    // Heights come from the frame rectangles; entries follow the order in which members were
    // added.
    entries.push_back({m.window, *m.group, *m.code, r.bottom - r.top});
  }
  return entries;
}

void DockColumn::LayOut() {
  std::vector<DockEntry> entries = Shown();
  RECT area = Area();
  DockLayout layout = LayOutDock(entries);
  for (const DockLayout::Place& place : layout.places) {
    HWND window = static_cast<HWND>(const_cast<void*>(place.key));
    RECT r = WindowRect(window);
    // Centred horizontally in the column: a 224-wide palette in the 232-wide column sits 4 pixels
    // in.
    int left = area.left + (kWidth - (r.right - r.left)) / 2;
    int top = area.top + kDockGap + place.top;
    // Moves only windows that are out of place, so an unchanged layout sends no moves.
    if (r.left != left || r.top != top)
      SetWindowPos(window, nullptr, left, top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Repaints the host so the header bars follow the new layout.
  if (host_) InvalidateRect(host_, nullptr, TRUE);
}

void DockColumn::Paint(HDC dc) {
  RECT client;
  GetClientRect(host_, &client);
  // The same column as Area, in client coordinates, since painting uses the host's own DC.
  RECT column{client.right - kWidth, client.top, client.right, client.bottom};
  FillRect(dc, &column, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge{column.left, column.top, column.left + 1, column.bottom};
  FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNSHADOW));
  std::vector<DockEntry> entries = Shown();
  DockLayout layout = LayOutDock(entries);
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  // No headers to draw: a hint fills the column instead.
  if (layout.headers.empty()) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    RECT text{column.left + 8, column.top + 8, column.right - 8,
              column.top + 60};
    DrawTextA(dc,
              "Dock: drag a palette here, or choose Dock in its frame's menu",
              -1, &text, DT_WORDBREAK);
    return;
  }
  for (const DockLayout::Header& header : layout.headers) {
    // Each header sits at the layout's offset below kDockGap, inset 4 pixels on both sides, so it
    // lines up with the palettes LayOut placed.
    RECT bar{column.left + 4, column.top + kDockGap + header.top,
             column.right - 4,
             column.top + kDockGap + header.top + kDockHeaderHeight};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_INACTIVECAPTION));
    SetTextColor(dc, GetSysColor(COLOR_INACTIVECAPTIONTEXT));
    RECT text = bar;
    text.left += 4;
    // The group's row shows how its palettes' dock codes place it.
    std::string label =
        header.group + "   (row " + std::to_string(header.row) + ")";
    DrawTextA(dc, label.c_str(), -1, &text,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
}
