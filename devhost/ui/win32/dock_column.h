// The dock: a column at the right edge of the host window's client area
// holding dock groups, each a stack of palettes under a header with its
// name. A palette docks when a drag ends over the column or from the Dock
// command of its frame's menu; where it stands follows its dock code
// (devhost/core/dock.h). Palettes stay top-level windows owned by the host
// window: docked, they are kept in their place over the column.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "devhost/core/dock.h"

class DockColumn {
 public:
  static constexpr int kWidth = 232;
  // The system menu's command that docks or floats a palette.
  static constexpr UINT kDockCommand = 0x0110;

  // Gives a palette its new group and code through its owner's own path
  // (the dialog manager's, for the plug-in's palettes); Regroup follows.
  using Apply = std::function<void(HWND, const std::string&, int32_t)>;

  void set_host(HWND host) { host_ = host; }
  // The column in screen pixels.
  RECT Area() const;

  // A palette the dock may hold; its group and code stay where its owner
  // keeps them, read through the pointers. Adds "Dock" to its frame's menu.
  void Add(HWND window, const std::string* group, const int32_t* code,
           Apply apply);
  void Remove(HWND window);
  // The palette's group or code changed: it docks, moves, or floats.
  void Regroup(HWND window);
  // A person's drag of `window` begins, or ends with the mouse at `at`.
  void DragBegins(HWND window);
  void Dropped(HWND window, POINT at);
  // The frame menu's command: docks a floating palette at the end of its
  // own group, floats a docked one where it floated before.
  void Toggle(HWND window);
  // Puts every docked palette in its place (after the host window moved).
  void LayOut();
  void Paint(HDC dc);

 private:
  struct Member {
    HWND window;
    const std::string* group;
    const int32_t* code;
    Apply apply;
    RECT floating;  // where it floats when undocked
    bool docked;
    bool dragged = false;  // a person's drag is under way
  };
  Member* Find(HWND window);
  std::vector<DockEntry> Shown() const;
  void ApplyChange(HWND window, int y);

  HWND host_ = nullptr;
  std::vector<Member> members_;
};
