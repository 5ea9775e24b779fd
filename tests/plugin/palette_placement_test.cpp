// Where the palette comes and which dock group it joins, from the stored
// preferences or their defaults, for every stored value.
#include <string.h>

#include <limits>

#include "devhost/core/suites/tables.h"
#include "tests/support/palette_test.h"

namespace {

// The template size goes to template 16000, area becomes the host's palette area, and stored is
// written under kLocationKey only when present.
struct PlacementCase {
  const char* name;
  int32_t templateWidth;
  int32_t templateHeight;
  HostRect area;
  std::optional<HostPoint> stored;
  HostRect want;
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

// Every expected box is 212 wide and 112 tall, even with a 300 by 50 template. The default places
// left at area.right - 210 and top at area.bottom - 106, so 1000 by 800 gives (790, 694, 1002,
// 806). A stored point gives left x and top y - 6, so (100, 200) gives (100, 194, 312, 306).
// Values that would pass an int32 limit are pinned there: y = kMin + 5 would give a top of kMin -
// 1, which becomes kMin.
const PlacementCase kPlacementCases[] = {
    {"defaults_put_the_template_in_the_areas_corner",
     210,
     100,
     {0, 0, 1000, 800},
     std::nullopt,
     {790, 694, 1002, 806}},
    {"stored_location_wins_over_area_and_template",
     300,
     50,
     {0, 0, 1600, 1200},
     HostPoint{100, 200},
     {100, 194, 312, 306}},
    {"negative_location_of_a_left_screen",
     210,
     100,
     {0, 0, 1000, 800},
     HostPoint{-500, -20},
     {-500, -26, -288, 86}},
    {"last_location_that_fits_stays",
     210,
     100,
     {0, 0, 1000, 800},
     HostPoint{kMax - 212, kMax - 106},
     {kMax - 212, kMax - 112, kMax, kMax}},
    {"largest_location_is_clamped",
     210,
     100,
     {0, 0, 1000, 800},
     HostPoint{kMax, kMax},
     {kMax - 212, kMax - 112, kMax, kMax}},
    {"smallest_location_is_clamped",
     210,
     100,
     {0, 0, 1000, 800},
     HostPoint{kMin, kMin},
     {kMin, kMin, kMin + 212, kMin + 112}},
    {"vertical_just_above_the_minimum_is_clamped",
     210,
     100,
     {0, 0, 1000, 800},
     HostPoint{0, kMin + 5},
     {0, kMin, 212, kMin + 112}},
    {"area_at_the_lower_limit_is_clamped",
     210,
     100,
     {kMin, kMin, kMin + 100, kMin + 50},
     std::nullopt,
     {kMin, kMin, kMin + 212, kMin + 112}},
    {"area_at_the_upper_limit_is_clamped",
     210,
     100,
     {0, 0, kMax, kMax},
     std::nullopt,
     {kMax - 212, kMax - 112, kMax, kMax}},
};

class Placement : public PaletteTest,
                  public ::testing::WithParamInterface<PlacementCase> {};

// Runs under UndefinedBehaviorSanitizer: a signed overflow in the
// arithmetic ends the test.
TEST_P(Placement, BoundsFollowTheStoredLocationOrTheDefault) {
  const PlacementCase& c = GetParam();
  // The template must be set before StartWithPalette, because the palette is built at application
  // start.
  SetPaletteTemplate(c.templateWidth, c.templateHeight);
  host.dialogs.paletteArea = c.area;
  if (c.stored) host.preferences.PutPoint(kPrefix, kLocationKey, *c.stored);
  StartWithPalette();
  EXPECT_EQ(Palette()->bounds, c.want);
  // The bounds are set exactly once.
  EXPECT_EQ(ArgsOf("AdmDialogSetBoundsRect").size(), 1u);
  // With no dock preferences stored, the default group and code apply.
  EXPECT_EQ(Palette()->group, "KorvaneDialogs");
  EXPECT_EQ(Palette()->dockCode, 7168);
}

INSTANTIATE_TEST_SUITE_P(Locations, Placement,
                         ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// Each of storedGroup and storedCode is written to the preferences only when present; otherwise
// the default for that half applies.
struct DockCase {
  const char* name;
  std::optional<std::string> storedGroup;
  std::optional<int32_t> storedCode;
  std::string wantGroup;
  int32_t wantCode;
};

void PrintTo(const DockCase& c, std::ostream* out) { *out << c.name; }

// The group text is passed on byte for byte, including quotes, digits and the empty string. The
// code is passed on as read, including kMin. A 200-character group comes back from the host as its
// first 63 characters.
const DockCase kDockCases[] = {
    {"nothing_stored_gives_the_defaults", std::nullopt, std::nullopt,
     "KorvaneDialogs", 7168},
    {"stored_group_and_code_handed_on_as_read", "Right \"Column\" 2", 0x2A05,
     "Right \"Column\" 2", 0x2A05},
    {"code_with_every_bit_is_handed_on", std::nullopt, kMin, "KorvaneDialogs",
     kMin},
    {"empty_group_is_handed_on", "", 0, "", 0},
    {"group_of_63_characters_fits", std::string(63, 'g'), std::nullopt,
     std::string(63, 'g'), 7168},
    {"longer_group_arrives_cut_by_the_host", std::string(200, 'g'),
     std::nullopt, std::string(63, 'g'), 7168},
};

class Dock : public PaletteTest,
             public ::testing::WithParamInterface<DockCase> {};

TEST_P(Dock, StoredGroupAndCodeReachTheDialogManagerExactly) {
  const DockCase& c = GetParam();
  // The two preferences are written independently, so the kMin-code case keeps the default group.
  if (c.storedGroup)
    host.preferences.PutString(kPrefix, kGroupKey, *c.storedGroup);
  if (c.storedCode)
    host.preferences.PutInteger(kPrefix, kCodeKey, *c.storedCode);
  StartWithPalette();
  // AdmGroupSetInfo must be called exactly once, with the palette dialog, the group text and the
  // code.
  EXPECT_EQ(ArgsOf("AdmGroupSetInfo"), std::vector<std::string>{RenderArgs(
                                           static_cast<const void*>(Palette()),
                                           c.wantGroup.c_str(), c.wantCode)});
  EXPECT_EQ(Palette()->group, c.wantGroup);
  EXPECT_EQ(Palette()->dockCode, c.wantCode);
}

INSTANTIATE_TEST_SUITE_P(Groups, Dock, ::testing::ValuesIn(kDockCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// A host that breaks its promise: fills all 64 bytes and no terminator.
HostError HOST_API UnterminatedStringPref(const char*, const char*,
                                          char* value) {
  memset(value, 'x', 64);
  // Returning 0 makes the plug-in take the unterminated bytes as a successful read.
  return 0;
}

TEST_F(PaletteTest, GroupNameEndsInsideItsBufferWhateverTheHostWrites) {
  // The copy is static so the suite table handed to OfferSuite outlives this test body. Only the
  // string getter is replaced.
  static AiPreferenceSuite careless = kDevHostPreferenceSuite;
  careless.AiGetStringPref = UnterminatedStringPref;
  host.OfferSuite(kAiPreferenceSuite, kAiPreferenceSuiteVersion, &careless);
  StartWithPalette();
  // 63 'x' characters means the name is cut at the plug-in's 64-byte buffer, whatever the host
  // wrote there.
  EXPECT_EQ(Palette()->group, std::string(63, 'x'));
}

}  // namespace
