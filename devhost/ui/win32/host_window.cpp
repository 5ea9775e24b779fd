/*
 * Runs the host's main window: it builds the menu bar from the host's menu items, maps command IDs
 * back to items, and passes the opening of a group submenu, a chosen item, About and closing on to
 * the plug-in session, keeping each answer in lastResult_. It also owns the dock and tells the
 * dialogs, after every move or resize, which part of the client area palettes may float in. The
 * constructor hooks menu marks; Create must run before Show, RebuildMenus or any message.
 */
#include "devhost/ui/win32/host_window.h"

#include "devhost/formats/file_path.h"
#include "devhost/plugin_file/object_watch.h"
#include "host/names.h"

namespace {

constexpr char kClassName[] = "quaso-devhost window";
// Item command IDs start here, above kAboutCommand (900); Command asks the debug menu first, so
// its IDs take precedence.
constexpr UINT kFirstItem = 1000;

}  // namespace

HostWindow::HostWindow(DevHost& host, PluginSession& session)
    : host_(host), session_(session), debug_(host) {
  // The menu shows a mark as soon as the plug-in sets it, in whatever
  // message: not only when the menus next open.
  host_.menus.onCheck = [this](const MenuItem& item) { ShowMark(item); };
}

HostWindow::~HostWindow() {
  // The host must not call back into a window object that is gone.
  host_.menus.onCheck = nullptr;
  if (window_) DestroyOwnedWindow(window_);
}

// Does nothing when the item's group has no submenu or the item was added after the last
// RebuildMenus.
void HostWindow::ShowMark(const MenuItem& item) {
  HMENU menu = GroupMenu(item.group);
  UINT id = CommandOf(item);
  if (menu && id)
    CheckMenuItem(menu, id,
                  MF_BYCOMMAND | (item.checked ? MF_CHECKED : MF_UNCHECKED));
}

bool HostWindow::Create(const std::string& title) {
  title_ = title;
  HINSTANCE instance =
      RegisterOwnerClass<HostWindow>(kClassName, COLOR_APPWORKSPACE);
  // Made without WS_VISIBLE, so it stays hidden until Show; `this` goes in as the creation
  // parameter.
  window_ = CreateWindowExA(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                            40, 40, 960, 700, nullptr, nullptr, instance, this);
  if (!window_) return false;
  MarkHostWindow(window_);
  // The title holds the plug-in's file name, in the host's encoding of names.
  SetWindowTextW(window_, FilePath(title).c_str());
  dock_.set_host(window_);
  RebuildMenus();
  // The palette area is known before the window is first shown; Show sets it again.
  FollowArea();
  return true;
}

void HostWindow::Show() {
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  FollowArea();
}

// Builds the whole bar anew: submenus follow the order in which groups first appear, and every
// item's ID is kFirstItem plus its position in commands_.
void HostWindow::RebuildMenus() {
  HMENU bar = CreateMenu();
  HMENU windowMenu = CreatePopupMenu();
  groups_.clear();
  commands_.clear();
  for (const auto& item : host_.menus.items()) {
    HMENU group = GroupMenu(item->group);
    if (!group) {
      group = CreatePopupMenu();
      groups_.push_back({item->group, group});
      AppendMenuA(windowMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(group),
                  item->group.c_str());
    }
    // The third item listed gets 1000 + 2 = 1002.
    UINT id = kFirstItem + static_cast<UINT>(commands_.size());
    commands_.push_back(item.get());
    AppendMenuA(group, MF_STRING | (item->checked ? MF_CHECKED : 0), id,
                item->text.c_str());
  }
  // A grayed placeholder with ID 0, which Command never maps to an item.
  if (groups_.empty())
    AppendMenuA(windowMenu, MF_STRING | MF_GRAYED, 0, "(no plug-in items)");
  HMENU help = CreatePopupMenu();
  AppendMenuA(help, MF_STRING, kAboutCommand, "About Plug-ins...");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(windowMenu), "Window");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), "Help");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(debug_.Build()),
              "Debug");
  SetMenu(window_, bar);
  // The old bar is destroyed only after the window holds the new one.
  if (bar_) DestroyMenu(bar_);
  bar_ = bar;
  DrawMenuBar(window_);
}

HMENU HostWindow::GroupMenu(const std::string& group) const {
  for (const auto& [name, menu] : groups_)
    if (name == group) return menu;
  return nullptr;
}

// Matches by pointer identity. 0 means absent, and no item has that ID since item IDs start at
// 1000.
UINT HostWindow::CommandOf(const MenuItem& item) const {
  for (size_t i = 0; i < commands_.size(); ++i)
    if (commands_[i] == &item) return kFirstItem + static_cast<UINT>(i);
  return 0;
}

// Every popup that opens reaches the debug menu; only a plug-in group submenu goes on to the
// session.
void HostWindow::MenuOpens(HMENU menu) {
  debug_.Opens(menu);
  bool isGroup = false;
  for (const auto& group : groups_) isGroup |= group.second == menu;
  if (!isGroup) return;
  // "AI Update" lets the plug-in set each mark before the menu shows;
  // each mark it sets reaches the menu as it is set (ShowMark).
  lastResult_ = session_.OpenMenus();
}

void HostWindow::Command(UINT id) {
  if (debug_.Owns(id)) {
    DebugMenu::Action action = debug_.Command(id);
    if (action == DebugMenu::Action::kReload && onReload) onReload();
    if (action == DebugMenu::Action::kTrace && onTrace) onTrace();
  } else if (id == kAboutCommand) {
    lastResult_ = session_.About();
  } else if (id >= kFirstItem && id - kFirstItem < commands_.size()) {
    MenuItem* item = commands_[id - kFirstItem];
    // commands_ holds raw pointers from the last rebuild, so an item goes to the plug-in only
    // while the host still lists it.
    if (host_.menus.Find(item))
      lastResult_ = session_.Send(kCallerAiMenu, kSelectorAiGo, item);
  }
}

void HostWindow::FollowArea() {
  RECT r;
  if (!window_ || !GetClientRect(window_, &r)) return;
  POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
  ClientToScreen(window_, &topLeft);
  ClientToScreen(window_, &bottomRight);
  // The dock takes the right edge; palettes float in what is left.
  host_.dialogs.paletteArea = {
      topLeft.x, topLeft.y, bottomRight.x - DockColumn::kWidth, bottomRight.y};
}

void HostWindow::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOW));
  std::string lines[] = {
      title_,
      "Window > (menu group): the plug-in's menu items",
      "Help > About Plug-ins...: the plug-in's About dialog",
      "Debug: reload the plug-in, the host calls, faults by hand",
      "Drag a palette onto the dock at the right, or choose Dock in its",
      "frame's menu. Dock code: 0x10000 docked, bits 8-15 the group's row,",
      "bits 0-7 the place in the group.",
      "Close this window to shut the plug-in down and save the preferences."};
  // Lines are 20 pixels apart from y 16, drawn before the dock column, which paints over the right
  // edge.
  int y = 16;
  for (const std::string& line : lines) {
    TextOutA(dc, 16, y, line.c_str(), static_cast<int>(line.size()));
    y += 20;
  }
  dock_.Paint(dc);
  EndPaint(window_, &paint);
}

LRESULT HostWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITMENUPOPUP:
      MenuOpens(reinterpret_cast<HMENU>(wparam));
      return 0;
    case WM_COMMAND:
      Command(LOWORD(wparam));
      return 0;
    case WM_MOVE:
    case WM_SIZE:
      FollowArea();
      dock_.LayOut();
      // Falls through to DefWindowProcA after the palette area and the dock follow the window.
      break;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_CLOSE:
      // The plug-in is shut down only once, even if WM_CLOSE comes again.
      if (!closed_) {
        closed_ = true;
        lastResult_ = session_.Shutdown();
      }
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      window_ = nullptr;
      // Ends a message loop running on GetMessage; Settle drops WM_QUIT instead.
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window_, message, wparam, lparam);
}
