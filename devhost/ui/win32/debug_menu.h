// The host window's "Debug" menu: reload the plug-in, the trace palette,
// and faults by hand (a suite withheld, the next call of an operation
// failed with a code, all faults cleared), so a person meets the plug-in's
// alert and Error dialog with two clicks.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "devhost/core/host.h"

class DebugMenu {
 public:
  enum class Action { kNone, kReload, kTrace };

  explicit DebugMenu(DevHost& host) : host_(host) {}

  // The menu, made anew; the menu bar owns it.
  HMENU Build();
  // `menu` is about to open: when it is one of ours its items are brought
  // up to date (the suites withheld, the operations called so far).
  void Opens(HMENU menu);
  // Does what command `id` asks, or answers what the window must do.
  Action Command(UINT id);
  bool Owns(UINT id) const { return id >= kReload && id < kLast; }

  static constexpr UINT kReload = 1900;
  static constexpr UINT kTrace = 1901;
  static constexpr UINT kClearFaults = 1902;

 private:
  static constexpr UINT kFirstSuite = 1910;
  static constexpr UINT kFirstFault = 2000;
  static constexpr UINT kLast = 6000;
  void FillFailMenu();

  DevHost& host_;
  HMENU menu_ = nullptr;
  HMENU suites_ = nullptr;
  HMENU fail_ = nullptr;
  std::vector<std::string> suiteNames_;
  std::vector<std::string> operations_;  // command - kFirstFault, by code
};
