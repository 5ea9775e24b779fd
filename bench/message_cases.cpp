// Messages while no palette exists (fifteen acquisitions and releases) and
// while one does (none).
#include "bench/baselines/baselines.h"
#include "bench/cases.h"
#include "host/names.h"

namespace {

constexpr char kUnknownSelector[] = "Frobnicate";

bool NoPalette(Fixture&, int32_t) { return true; }
bool WithPalette(Fixture& f, int32_t) { return f.CreatePalette(); }
bool MenuWithPalette(Fixture& f, int32_t) {
  if (!f.CreatePalette() || !f.baseline.menuItem) return false;
  f.Address(f.baseline.menuItem);
  return true;
}

}  // namespace

std::vector<Case> MessageCases() {
  // "AI Go" is sent twice an iteration: shown, then hidden again, so every
  // iteration starts alike.
  return {
      {"unknown_selector_no_palette", "unknown selector, no palette", true, 0,
       NoPalette, kCallerSpInterface, kUnknownSelector, 1,
       UnknownSelectorNoPaletteBaseline, nullptr},
      {"unknown_selector_palette", "unknown selector, palette", true, 0,
       WithPalette, kCallerSpInterface, kUnknownSelector, 1,
       UnknownSelectorPaletteBaseline, nullptr},
      {"ai_update", "\"AI Update\", palette", true, 0, MenuWithPalette,
       kCallerAiMenu, kSelectorAiUpdate, 1, UpdateBaseline, nullptr},
      {"ai_go_twice", "\"AI Go\" twice: hide, show", true, 0, MenuWithPalette,
       kCallerAiMenu, kSelectorAiGo, 2, GoBaseline, nullptr},
  };
}
