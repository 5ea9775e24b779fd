/*
 * Turns palette dock codes into a column layout and works out new codes when a palette is docked.
 * Groups gathers the docked entries into groups ordered by row, with members ordered by place;
 * LayOutDock stacks them in pixels, and DockAt walks the same pixel sizes to find where a drop
 * lands.
 */
#include "devhost/core/dock.h"

#include <algorithm>

namespace {

struct Group {
  std::string name;
  int row;
  std::vector<const DockEntry*> members;  // in place order
};

// The docked entries but `skip`, as groups in their order down the column.
std::vector<Group> Groups(const std::vector<DockEntry>& entries,
                          const void* skip) {
  std::vector<Group> groups;
  for (const DockEntry& entry : entries) {
    if (entry.key == skip || !DockedCode(entry.code)) continue;
    auto found = std::find_if(groups.begin(), groups.end(),
                              [&](auto& g) { return g.name == entry.group; });
    if (found == groups.end()) {
      // A group takes its row from the first member to arrive; the rows of later members are not
      // compared.
      groups.push_back({entry.group, DockRow(entry.code), {}});
      found = groups.end() - 1;
    }
    found->members.push_back(&entry);
  }
  // Stable: equal rows and places keep the order of arrival.
  std::stable_sort(groups.begin(), groups.end(),
                   [](auto& a, auto& b) { return a.row < b.row; });
  for (Group& group : groups)
    std::stable_sort(group.members.begin(), group.members.end(),
                     [](auto* a, auto* b) {
                       return DockPlace(a->code) < DockPlace(b->code);
                     });
  return groups;
}

std::string FreshName(const std::vector<Group>& groups) {
  // Counts up from one past the group count until a name is unused: with groups named Dock 2 and
  // Dock 3, it tries Dock 3 and answers Dock 4.
  for (int n = static_cast<int>(groups.size()) + 1;; ++n) {
    std::string name = "Dock " + std::to_string(n);
    if (std::none_of(groups.begin(), groups.end(),
                     [&](auto& g) { return g.name == name; }))
      return name;
  }
}

}  // namespace

int32_t DockCode(int32_t code, bool docked, int row, int place) {
  // Clears the docked bit and the low 16 bits, and cuts row and place to 8 bits each. For example,
  // DockCode(0x1C00, true, 28, 2) is 0x11C02, and row 300 is stored as 44.
  uint32_t kept = static_cast<uint32_t>(code) & ~uint32_t{kDockedBit | 0xFFFF};
  return static_cast<int32_t>(kept | (docked ? kDockedBit : 0) |
                              (static_cast<uint32_t>(row & 0xFF) << 8) |
                              static_cast<uint32_t>(place & 0xFF));
}

DockLayout LayOutDock(const std::vector<DockEntry>& entries) {
  DockLayout layout;
  int y = 0;
  for (const Group& group : Groups(entries, nullptr)) {
    layout.headers.push_back({group.name, group.row, y});
    // With one group whose first palette is 100 pixels high, the header sits at 0, that palette at
    // 22 and the next one at 126.
    y += kDockHeaderHeight + kDockGap;
    for (const DockEntry* member : group.members) {
      layout.places.push_back({member->key, y});
      y += member->height + kDockGap;
    }
  }
  return layout;
}

DockChange DockAt(const std::vector<DockEntry>& entries, const void* key,
                  int y) {
  DockChange change;
  auto me = std::find_if(entries.begin(), entries.end(),
                         [&](auto& e) { return e.key == key; });
  if (me == entries.end()) return change;
  // The palette itself is left out of the groups so that it can be reinserted at its new place.
  std::vector<Group> groups = Groups(entries, key);
  Group* target = nullptr;
  size_t index = 0;
  if (y < 0) {
    for (Group& group : groups)
      if (group.name == me->group) target = &group;
    index = target ? target->members.size() : 0;
  } else {
    int top = 0;
    for (Group& group : groups) {
      int bottom = top + kDockHeaderHeight + kDockGap;
      for (const DockEntry* member : group.members) {
        // index counts the palettes whose vertical middle is at or above y. For a lone 100-pixel
        // palette at 22, y 50 puts the new one before it and y 80 puts it after.
        if (y >= bottom + member->height / 2) ++index;
        bottom += member->height + kDockGap;
      }
      // y falls in this group when it is above the gap under the group's last palette; otherwise
      // the count restarts for the next group.
      if (y < bottom) {
        target = &group;
        break;
      }
      index = 0;
      top = bottom;
    }
  }
  Group fresh;
  if (!target) {
    bool taken = std::any_of(groups.begin(), groups.end(),
                             [&](auto& g) { return g.name == me->group; });
    // Only a drop below every group can find its own group's name already taken, and then it gets
    // a fresh name.
    fresh.name = taken ? FreshName(groups) : me->group;
    // The Dock command keeps the palette's own row; a drop goes last.
    fresh.row = y < 0 || groups.empty() ? DockRow(me->code)
                                        : std::min(groups.back().row + 1, 255);
    target = &fresh;
  }
  std::vector<const DockEntry*> order = target->members;
  order.insert(order.begin() + static_cast<long>(std::min(index, order.size())),
               &*me);
  change.group = target->name;
  // Only the entries of the joined group are answered; the palettes of the group it left keep
  // their codes.
  for (size_t place = 0; place < order.size(); ++place)
    change.codes.push_back(
        {order[place]->key, DockCode(order[place]->code, true, target->row,
                                     static_cast<int>(place))});
  return change;
}
