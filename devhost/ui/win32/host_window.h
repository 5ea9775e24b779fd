// The host's main window: a menu bar like the application's ("Window" >
// one submenu per menu group the plug-in fills, "Help" > "About
// Plug-ins...", "Debug"), whose client area is the palette area and, at
// its right edge, the dock. Opening a group's menu sends "AI Update",
// choosing an item "AI Go", closing the window runs the shut-down.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "devhost/core/host.h"
#include "devhost/plugin_file/session.h"
#include "devhost/ui/win32/debug_menu.h"
#include "devhost/ui/win32/dock_column.h"
#include "devhost/ui/win32/window_owner.h"

class HostWindow {
 public:
  HostWindow(DevHost& host, PluginSession& session);
  ~HostWindow();

  // Makes the (hidden) window; false when Windows refuses.
  bool Create(const std::string& title);
  void Show();
  HWND handle() const { return window_; }
  bool closed() const { return closed_; }

  // Builds the menu bar anew from the host's menu items.
  void RebuildMenus();
  // The submenu of `group`, or null.
  HMENU GroupMenu(const std::string& group) const;
  // The command ID of a menu item, or 0.
  UINT CommandOf(const MenuItem& item) const;
  // The result of the plug-in's last message sent from the window.
  HostError lastResult() const { return lastResult_; }

  static constexpr UINT kAboutCommand = 900;

  DockColumn& dock() { return dock_; }
  // What Debug > Reload plug-in and Debug > Trace do.
  std::function<void()> onReload;
  std::function<void()> onTrace;

 private:
  template <typename Owner>
  friend LRESULT CALLBACK RouteToOwner(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void MenuOpens(HMENU menu);
  // Draws `item`'s mark in the menu as the plug-in just set it.
  void ShowMark(const MenuItem& item);
  void Command(UINT id);
  void FollowArea();
  void Paint();

  DevHost& host_;
  PluginSession& session_;
  HWND window_ = nullptr;
  HMENU bar_ = nullptr;
  std::vector<std::pair<std::string, HMENU>> groups_;
  std::vector<MenuItem*> commands_;  // command ID - kFirstItem to item
  HostError lastResult_ = 0;
  bool closed_ = false;
  std::string title_;
  DockColumn dock_;
  DebugMenu debug_;
};
