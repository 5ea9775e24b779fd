// The string lists the host hands out through AdmGetListString, each read
// from a string-list file (devhost/formats/string_list_file.h) or set in
// code.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

class StringLists {
 public:
  // Reads list `id` from the file at `path`, replacing what was there. On
  // failure returns false, keeps the list as it was and sets *error to a
  // sentence naming the file, what went wrong and what to do.
  bool Load(int32_t id, const std::string& path, std::string* error);
  // Takes list `id` from text in the file's form.
  void Set(int32_t id, const std::string& text);
  void SetEntries(int32_t id, std::vector<std::string> entries);
  void Remove(int32_t id) { lists_.erase(id); }

  // Serves `entries` for every list that has none of its own, as a host
  // that holds a list for whatever a plug-in asks; empty: none served.
  void ServeEvery(std::vector<std::string> entries) {
    every_ = std::move(entries);
  }

  bool Has(int32_t id) const { return lists_.count(id) != 0; }
  // Where list `id` came from: the file's path, or "" when set in code.
  std::string Source(int32_t id) const;
  // Entry `entry` (from 1) of list `id`; null when there is no such entry.
  const std::string* Entry(int32_t id, int32_t entry) const;

  // Splits text in the file's form into entries.
  static std::vector<std::string> Parse(const std::string& text);
  // What the validator serves for any list: a message list's pairs of a
  // code and its words, the last pair standing for any other code.
  static std::vector<std::string> MadeUpEntries();

 private:
  struct List {
    std::vector<std::string> entries;
    std::string source;
  };
  std::map<int32_t, List> lists_;
  std::vector<std::string> every_;
};
