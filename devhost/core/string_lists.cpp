/*
 * Keeps string lists by id, each with its entries and the path it was read from, or an empty
 * source when set in code. Lookups number entries from 1. An id with no list of its own falls back
 * to the every_ entries when there are any.
 */
#include "devhost/core/string_lists.h"

#include "devhost/formats/string_list_file.h"

bool StringLists::Load(int32_t id, const std::string& path,
                       std::string* error) {
  std::vector<std::string> entries;
  if (!ReadStringListFile(id, path, &entries, error)) return false;
  // The list is replaced only after a successful read, so a failed read leaves the old one in
  // place.
  lists_[id] = {std::move(entries), path};
  return true;
}

void StringLists::Set(int32_t id, const std::string& text) {
  SetEntries(id, Parse(text));
}

void StringLists::SetEntries(int32_t id, std::vector<std::string> entries) {
  lists_[id] = {std::move(entries), ""};
}

std::string StringLists::Source(int32_t id) const {
  auto found = lists_.find(id);
  return found == lists_.end() ? "" : found->second.source;
}

const std::string* StringLists::Entry(int32_t id, int32_t entry) const {
  auto found = lists_.find(id);
  // Entry 0 or a negative number finds nothing, and so does an unknown id while every_ is empty.
  if (entry < 1 || (found == lists_.end() && every_.empty())) return nullptr;
  const std::vector<std::string>& entries =
      found == lists_.end() ? every_ : found->second.entries;
  // Example: with three entries, entry 3 reads index 2 and entry 4 answers null.
  if (static_cast<size_t>(entry) > entries.size()) return nullptr;
  return &entries[static_cast<size_t>(entry) - 1];
}

std::vector<std::string> StringLists::Parse(const std::string& text) {
  return ParseStringList(text);
}

std::vector<std::string> StringLists::MadeUpEntries() {
  return {"-108", "There is not enough memory to finish.", "0",
          "The operation could not be finished."};
}
