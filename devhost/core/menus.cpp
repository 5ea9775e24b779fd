/*
 * Keeps the menu items and notifiers that plug-ins register. Each entry is owned by a unique
 * pointer in a vector, so its address stays fixed while the vector grows. Add hands out a handle
 * for the new entry, and lookups scan in the order entries were added. Forget drops every entry of
 * one plug-in, after which its old handles are no longer found.
 */
#include "devhost/core/menus.h"

#include <algorithm>

#include "devhost/core/host_errors.h"

HostError MenuItems::Add(HostPluginRef plugin, const char* name,
                         const HostMenuRecord* record, int32_t options,
                         HostMenuItemHandle* out) {
  if (!plugin || !name || !record || !record->group || !record->text || !out)
    return kHostErrBadParameter;
  auto item = std::make_unique<MenuItem>();
  item->plugin = plugin;
  item->name = name;
  item->group = record->group;
  // The menu text is length-prefixed: its first byte gives the number of characters after it. For
  // example, bytes 3,'a','b','c' give "abc", and textBytes is 4 because it counts the length byte.
  item->text.assign(reinterpret_cast<const char*>(record->text + 1),
                    record->text[0]);
  item->textBytes = 1 + record->text[0];
  item->options = options;
  *out = item->handle();
  items_.push_back(std::move(item));
  return 0;
}

HostError MenuItems::Check(HostMenuItemHandle handle, HostBoolean checked) {
  MenuItem* item = Find(handle);
  if (!item) return kHostErrNotFound;
  // Any nonzero value counts as checked, and onCheck, if set, hears of each call after the state
  // is stored.
  item->checked = checked != 0;
  if (onCheck) onCheck(*item);
  return 0;
}

MenuItem* MenuItems::Find(const void* handle) const {
  // A handle is matched by comparing it with each item's address.
  for (const auto& item : items_)
    if (item.get() == handle) return item.get();
  return nullptr;
}

MenuItem* MenuItems::FindByName(const std::string& name) const {
  // Among items with the same name, the first one added is returned.
  for (const auto& item : items_)
    if (item->name == name) return item.get();
  return nullptr;
}

void MenuItems::Forget(HostPluginRef plugin) {
  // Erasing destroys the removed items, so Find answers null for their handles from then on.
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [plugin](const auto& item) {
                                return item->plugin == plugin;
                              }),
               items_.end());
}

HostError Notifiers::Add(HostPluginRef plugin, const char* name,
                         const char* type, HostNotifierHandle* out) {
  if (!plugin || !name || !type || !out) return kHostErrBadParameter;
  auto notifier = std::make_unique<Notifier>();
  notifier->plugin = plugin;
  notifier->name = name;
  notifier->type = type;
  *out = notifier->handle();
  notifiers_.push_back(std::move(notifier));
  return 0;
}

std::vector<Notifier*> Notifiers::OfType(HostPluginRef plugin,
                                         const std::string& type) const {
  std::vector<Notifier*> out;
  // Matches come back in the order they were added; the list is empty when none match.
  for (const auto& notifier : notifiers_)
    if (notifier->plugin == plugin && notifier->type == type)
      out.push_back(notifier.get());
  return out;
}

void Notifiers::Forget(HostPluginRef plugin) {
  notifiers_.erase(std::remove_if(notifiers_.begin(), notifiers_.end(),
                                  [plugin](const auto& notifier) {
                                    return notifier->plugin == plugin;
                                  }),
                   notifiers_.end());
}
