// The host's preference store: typed values under a prefix and a key. The
// program keeps it in the preference file between runs
// (devhost/formats/preference_file.h); tests keep it in memory.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <utility>

#include "devhost/formats/preference_file.h"
#include "host/types.h"

class PreferenceStore {
 public:
  void PutBoolean(const std::string& prefix, const std::string& key,
                  bool value);
  void PutInteger(const std::string& prefix, const std::string& key,
                  int32_t value);
  void PutPoint(const std::string& prefix, const std::string& key,
                HostPoint value);
  void PutString(const std::string& prefix, const std::string& key,
                 std::string value);

  // The value under prefix and key, or null. A read of another type finds
  // nothing.
  const PreferenceValue* Find(const std::string& prefix,
                              const std::string& key) const;
  const bool* Boolean(const std::string& prefix, const std::string& key) const;
  const int32_t* Integer(const std::string& prefix,
                         const std::string& key) const;
  const HostPoint* Point(const std::string& prefix,
                         const std::string& key) const;
  const std::string* String(const std::string& prefix,
                            const std::string& key) const;

  bool Erase(const std::string& prefix, const std::string& key);
  size_t size() const { return values_.size(); }
  bool operator==(const PreferenceStore& other) const {
    return values_ == other.values_;
  }

  // The whole store in the file format, sorted by prefix and key.
  std::string ToText() const;
  // Replaces the store with what `text` holds. On a fault returns false,
  // keeps the store as it was and says in *error which line of `origin` is
  // wrong and why.
  bool FromText(const std::string& text, const std::string& origin,
                std::string* error);

  // Reads one value line of the file format into prefix, key and value;
  // false with *why on a fault.
  static bool ParseLine(const std::string& line, std::string* prefix,
                        std::string* key, PreferenceValue* value,
                        std::string* why);

  // Reads the file at `path`. A file that does not exist is an empty store;
  // *existed tells which. False with *error naming the file, the fault and
  // what to do, and the store unchanged, when it cannot be read or parsed.
  bool Load(const std::string& path, std::string* error,
            bool* existed = nullptr);
  // Writes the store to `path` through a temporary file beside it, so that a
  // failed write leaves the old file whole. False with *error on failure.
  bool Save(const std::string& path, std::string* error) const;

 private:
  PreferenceMap values_;
};
