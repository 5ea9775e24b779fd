// The host's own palette of the host calls, listed as they happen: the same
// lines as --trace, narrowed by a filter (on suite or line) and cleared by
// its button. It can join the dock like the plug-in's palettes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "devhost/core/trace.h"
#include "devhost/ui/win32/dock_column.h"
#include "devhost/ui/win32/window_owner.h"

class TraceWindow {
 public:
  TraceWindow(const Trace& trace, DockColumn& dock);
  ~TraceWindow();

  // Shows the window, making it the first time; hides it when shown.
  void Toggle(HWND owner);
  bool shown() const { return window_ && IsWindowVisible(window_); }
  // Lists the calls made since the last look.
  void Refresh();

  static constexpr char kTitle[] = "Host calls";
  static constexpr int kListId = 3;

 private:
  template <typename Owner>
  friend LRESULT CALLBACK RouteToOwner(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  bool Make(HWND owner);
  void Fit();
  bool Passes(const std::string& line) const;
  void Show(const std::string& line);
  void Refill();

  const Trace& trace_;
  DockColumn& dock_;
  HWND window_ = nullptr;
  HWND filter_ = nullptr;
  HWND clear_ = nullptr;
  HWND list_ = nullptr;
  size_t seen_ = 0;
  std::vector<std::string> lines_;  // since the last clear
  std::string filterText_;
  std::string group_ = "Host";
  int32_t code_ = 0;
};
