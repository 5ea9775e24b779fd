// The host's dock read from dock codes: where docked palettes stand, and
// the group and codes a drop or the Dock command gives.
#include "devhost/core/dock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keys the dock tells its palettes by.
const int kA = 0, kB = 0, kC = 0, kMe = 0;
// Only the addresses tell the palettes apart; the four ints are separate objects, so the equal
// values do not matter.
const void* const A = &kA;
const void* const B = &kB;
const void* const C = &kC;
const void* const Me = &kMe;

// Bit 16 marks docked, bits 8 to 15 hold the row and bits 0 to 7 the place: 0x00201C05 docked at
// row 3, place 1 keeps 0x0020 and becomes 0x00210301, and from -1 the low 17 bits clear.
TEST(DockCode, ReplacesDockedRowAndPlaceAndKeepsTheOtherBits) {
  EXPECT_EQ(DockCode(0x00201C05, true, 3, 1), 0x00210301);
  EXPECT_EQ(DockCode(0x00211C05, false, 0x1C, 5), 0x00201C05);
  EXPECT_EQ(DockCode(-1, false, 0, 0), static_cast<int32_t>(0xFFFE0000));
  EXPECT_TRUE(DockedCode(0x11C00));
  EXPECT_FALSE(DockedCode(0x1C00));  // the plug-in's first-run default floats
  EXPECT_EQ(DockRow(0x11C02), 0x1C);
  EXPECT_EQ(DockPlace(0x11C02), 2);
}

// Only B stands in row 2 among docked ones, so Upper comes first; A and C share row 5, and Me
// floats, adding no header and no height.
TEST(LayOutDock, GroupsByRowPalettesByPlaceFloatingOnesTakeNoRoom) {
  std::vector<DockEntry> entries = {
      {A, "Lower", 0x10501, 100},
      {B, "Upper", 0x10200, 50},
      {C, "Lower", 0x10500, 30},
      {Me, "Upper", 0x0200, 70},  // floating
  };
  DockLayout layout = LayOutDock(entries);
  ASSERT_EQ(layout.headers.size(), 2u);
  EXPECT_EQ(layout.headers[0].group, "Upper");
  EXPECT_EQ(layout.headers[0].top, 0);
  const int header = kDockHeaderHeight + kDockGap;
  EXPECT_EQ(layout.headers[1].group, "Lower");
  // Below Upper's header, B's 50 and one gap.
  EXPECT_EQ(layout.headers[1].top, header + 50 + kDockGap);
  ASSERT_EQ(layout.places.size(), 3u);
  EXPECT_EQ(layout.places[0].key, B);
  EXPECT_EQ(layout.places[0].top, header);
  EXPECT_EQ(layout.places[1].key, C);  // place 0 before place 1
  EXPECT_EQ(layout.places[1].top, 2 * header + 50 + kDockGap);
  EXPECT_EQ(layout.places[2].key, A);
  // C's place 0 comes first in Lower, so A sits below C's 30 and a second gap.
  EXPECT_EQ(layout.places[2].top, 2 * header + 50 + 30 + 2 * kDockGap);
}

// One drop: the other palettes, Me's own entry, the drop's y (-1 where the case is the Dock
// command), and the group and codes DockAt must give.
struct DropCase {
  const char* name;
  std::vector<DockEntry> others;
  DockEntry me;
  int y;
  std::string wantGroup;
  std::vector<std::pair<const void*, int32_t>> wantCodes;
};

// Lets gtest show a failing case by its name instead of its bytes.
void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

// The room a group header takes above its first palette.
const int kHead = kDockHeaderHeight + kDockGap;

// In the fourth case y falls 10 into B's 100, its upper half, so Me takes place 1 and B moves to
// 2; in the second y falls 5 below Side's only palette, so Me opens a group at row 4, one past
// Side's row 3; the third shows that group renamed Dock 2 because Side is taken; the Dock command
// on code 0x1C05 keeps row 0x1C but resets the place to 0.
const DropCase kDrops[] = {
    {"AnEmptyDockMakesTheOwnGroupWithTheOwnRow",
     {},
     {Me, "KorvaneDialogs", 0x1C00, 100},
     10,
     "KorvaneDialogs",
     {{Me, 0x11C00}}},
    {"BelowEveryGroupMakesANewGroupAfterTheLast",
     {{A, "Side", 0x10300, 100}},
     {Me, "KorvaneDialogs", 0x1C00, 100},
     kHead + 100 + kDockGap + 5,
     "KorvaneDialogs",
     {{Me, 0x10400}}},
    {"ANewGroupTakesAFreshNameWhenItsOwnIsTaken",
     {{A, "Side", 0x10300, 100}},
     {Me, "Side", 0x0300, 100},
     kHead + 100 + kDockGap + 5,
     "Dock 2",
     {{Me, 0x10400}}},
    {"OverTheUpperHalfOfAPaletteGoesBeforeIt",
     {{A, "Side", 0x10300, 100}, {B, "Side", 0x10301, 100}},
     {Me, "KorvaneDialogs", 0x1C00, 60},
     kHead + 100 + kDockGap + 10,
     "Side",
     {{A, 0x10300}, {Me, 0x10301}, {B, 0x10302}}},
    {"OverTheLowerHalfGoesAfterIt",
     {{A, "Side", 0x10300, 100}},
     {Me, "KorvaneDialogs", 0x1C00, 60},
     kHead + 80,
     "Side",
     {{A, 0x10300}, {Me, 0x10301}}},
    {"TheDockCommandJoinsTheEndOfItsOwnGroup",
     {{A, "Side", 0x10300, 100}, {B, "Other", 0x10100, 100}},
     {Me, "Side", 0x0007, 60},
     -1,
     "Side",
     {{A, 0x10300}, {Me, 0x10301}}},
    {"TheDockCommandMakesItsGroupWithItsOwnRow",
     {{A, "Side", 0x10300, 100}},
     {Me, "KorvaneDialogs", 0x1C05, 60},
     -1,
     "KorvaneDialogs",
     {{Me, 0x11C00}}},
    {"FloatingPalettesAreNoGroup",
     {{A, "Side", 0x0300, 100}},
     {Me, "Side", 0x0300, 60},
     -1,
     "Side",
     {{Me, 0x10300}}},
};

class DockAtTest : public ::testing::TestWithParam<DropCase> {};

// Me is added after the others, and every code of the group it lands in is compared, not only its
// own.
TEST_P(DockAtTest, GivesTheGroupAndEveryCodeOfIt) {
  const DropCase& c = GetParam();
  std::vector<DockEntry> entries = c.others;
  entries.push_back(c.me);
  DockChange change = DockAt(entries, Me, c.y);
  EXPECT_EQ(change.group, c.wantGroup);
  EXPECT_EQ(change.codes, c.wantCodes);
}

// The fourth argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Drops, DockAtTest, ::testing::ValuesIn(kDrops),
                         [](const auto& info) { return info.param.name; });

}  // namespace
