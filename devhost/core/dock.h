// The host's dock: a column of dock groups, each a stack of palettes. What
// a dock code means here (the plug-in only hands it over and reads it back):
//   bit 16      docked: the palette stands in the dock; clear, it floats and
//               its group is where the Dock command puts it back
//   bits 8-15   the group's row: groups stand top to bottom by row
//   bits 0-7    the palette's place in its group, top to bottom
//   the rest    kept as given and reported back unchanged
// So the first run's 0x1C00 is a floating palette of row 28, place 0.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

inline constexpr int32_t kDockedBit = 0x10000;

inline bool DockedCode(int32_t code) { return (code & kDockedBit) != 0; }
inline int DockRow(int32_t code) { return (code >> 8) & 0xFF; }
inline int DockPlace(int32_t code) { return code & 0xFF; }
// `code` with the docked bit, row and place replaced; its other bits kept.
int32_t DockCode(int32_t code, bool docked, int row, int place);

// One palette the dock knows, in the order the palettes arrived.
struct DockEntry {
  const void* key;  // whatever the window layer tells its palettes by
  std::string group;
  int32_t code;
  int height;  // pixels, frame included
};

// Where the docked palettes stand, in pixels from the top of the column.
struct DockLayout {
  struct Header {
    std::string group;
    int row;
    int top;
  };
  struct Place {
    const void* key;
    int top;
  };
  std::vector<Header> headers;
  std::vector<Place> places;
};

inline constexpr int kDockHeaderHeight = 18;
inline constexpr int kDockGap = 4;

// Lays out the docked entries of `entries` (floating ones take no room):
// each group a header and its palettes under it.
DockLayout LayOutDock(const std::vector<DockEntry>& entries);

// The codes after `key` is docked: dropped `y` pixels from the top of the
// column (a person's drag), or with y < 0 at the end of its own group (the
// Dock command, or a group and code given by a script or the plug-in).
// A drop below every group makes a new group, named as the palette's own
// group when the dock has no such group yet. Answers the group `key` joins
// and every entry of that group with its new code (places renumbered 0..).
struct DockChange {
  std::string group;
  std::vector<std::pair<const void*, int32_t>> codes;
};
DockChange DockAt(const std::vector<DockEntry>& entries, const void* key,
                  int y);
