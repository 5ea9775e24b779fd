/*
 * Builds the Debug popup menu, refreshes its submenus as they open, and turns chosen command ids
 * back into host actions. Ids lie in ranges: the fixed items, one per standard suite from
 * kFirstSuite, and a block of kCodeCount ids per operation from kFirstFault, below kLast. The name
 * vectors filled while building map an id back to its suite or operation, so Command must see the
 * vectors the menu on screen was made from.
 */
#include "devhost/ui/win32/debug_menu.h"

#include <map>
#include <set>

#include "devhost/core/host_errors.h"
#include "devhost/core/suites/registry.h"
#include "devhost/core/trace.h"

namespace {

// The codes a person most wants to see the plug-in meet, labelled as the
// trace names them.
const HostError kCodes[] = {
    kHostErrOutOfMemory,
    kHostErrSuiteNotFound,
    kHostErrBadParameter,
    kHostErrNotFound,
};
// Four codes, so each operation takes four consecutive ids.
constexpr UINT kCodeCount = sizeof kCodes / sizeof kCodes[0];

}  // namespace

// Must run before Opens or Command: it makes the handles they compare against and fills
// suiteNames_.
HMENU DebugMenu::Build() {
  menu_ = CreatePopupMenu();
  AppendMenuA(menu_, MF_STRING, kReload, "&Reload plug-in");
  AppendMenuA(menu_, MF_STRING, kTrace, "&Trace");
  AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
  suites_ = CreatePopupMenu();
  // Cleared so a second build appends no duplicates and id kFirstSuite + i still matches
  // suiteNames_[i].
  suiteNames_.clear();
  size_t count = 0;
  const SuiteOffer* offers = StandardSuites(&count);
  for (size_t i = 0; i < count; ++i) {
    suiteNames_.push_back(offers[i].name);
    AppendMenuA(suites_, MF_STRING, kFirstSuite + static_cast<UINT>(i),
                offers[i].name);
  }
  AppendMenuA(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(suites_),
              "&Withhold suite");
  fail_ = CreatePopupMenu();
  FillFailMenu();
  AppendMenuA(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(fail_),
              "&Fail next call");
  AppendMenuA(menu_, MF_STRING, kClearFaults, "&Clear faults");
  return menu_;
}

void DebugMenu::FillFailMenu() {
  while (GetMenuItemCount(fail_) > 0) DeleteMenu(fail_, 0, MF_BYPOSITION);
  // Each operation the plug-in has called, under its suite.
  std::map<std::string, std::set<std::string>> called;
  // Entries without a suite are left out; the set sorts operations and drops repeats, and the map
  // orders suites by name.
  for (const TraceEntry& entry : host_.trace().Entries())
    if (!entry.suite.empty()) called[entry.suite].insert(entry.operation);
  operations_.clear();
  for (const auto& [suite, operations] : called) {
    HMENU suiteMenu = CreatePopupMenu();
    for (const std::string& operation : operations) {
      // Stops once the next block would reach kLast: four ids each from 2000 up to 6000 leave room
      // for 1000 operations. Later suites still get a submenu, left empty.
      if (kFirstFault + (operations_.size() + 1) * kCodeCount > kLast) break;
      HMENU codes = CreatePopupMenu();
      // Operation k's code c gets id kFirstFault + k * 4 + c; the third operation (k = 2) with the
      // second code gets 2009.
      for (UINT c = 0; c < kCodeCount; ++c)
        AppendMenuA(codes, MF_STRING,
                    kFirstFault +
                        static_cast<UINT>(operations_.size()) * kCodeCount + c,
                    RenderCode(kCodes[c]).c_str());
      // Pushed only after its ids are made, so operations_.size() above is still this operation's
      // index.
      operations_.push_back(operation);
      AppendMenuA(suiteMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(codes),
                  operation.c_str());
    }
    AppendMenuA(fail_, MF_POPUP, reinterpret_cast<UINT_PTR>(suiteMenu),
                suite.c_str());
  }
  // The grayed placeholder has id 0, which Owns rejects and Command answers with kNone.
  if (called.empty())
    AppendMenuA(fail_, MF_STRING | MF_GRAYED, 0,
                "(the plug-in has called nothing yet)");
}

// The fail menu is rebuilt on every opening so new calls show up; the suite items are only
// rechecked, since their names were fixed by Build.
void DebugMenu::Opens(HMENU menu) {
  if (menu == fail_) FillFailMenu();
  if (menu == suites_)
    for (size_t i = 0; i < suiteNames_.size(); ++i)
      CheckMenuItem(
          suites_, kFirstSuite + static_cast<UINT>(i),
          MF_BYCOMMAND |
              (host_.Withheld(suiteNames_[i]) ? MF_CHECKED : MF_UNCHECKED));
}

// Reload and Trace are left to the window; the rest act on the host here and answer kNone. Each
// subtraction comes after its lower-bound check, so an id below a range cannot wrap around.
DebugMenu::Action DebugMenu::Command(UINT id) {
  if (id == kReload) return Action::kReload;
  if (id == kTrace) return Action::kTrace;
  if (id == kClearFaults) {
    host_.ClearFaults();
  } else if (id >= kFirstSuite && id - kFirstSuite < suiteNames_.size()) {
    // Id 1912, for instance, withholds suiteNames_[2].
    host_.WithholdSuite(suiteNames_[id - kFirstSuite]);
  } else if (id >= kFirstFault &&
             (id - kFirstFault) / kCodeCount < operations_.size()) {
    // Id 2009 gives n = 9: operation 9 / 4 = 2, code 9 % 4 = 1.
    UINT n = id - kFirstFault;
    host_.FailCall(operations_[n / kCodeCount], 1, kCodes[n % kCodeCount]);
  }
  return Action::kNone;
}
