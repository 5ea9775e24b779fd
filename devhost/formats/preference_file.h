// The preference file: typed values under a prefix and a key, kept as text
// between runs of the host.
//
// File format, one line each, bytes as written:
//
//   quaso-devhost preferences 1
//   # a comment
//   boolean "PREFIX" "KEY" true
//   integer "PREFIX" "KEY" -42
//   point "PREFIX" "KEY" 100 200
//   string "PREFIX" "KEY" "text"
//
// The first line names the format. Blank lines and lines whose first
// non-blank character is '#' are skipped. Fields are separated by spaces or
// tabs. Booleans are true or false; integers and the two coordinates of a
// point (horizontal, then vertical) are signed 32-bit decimals. Prefix, key
// and string values are quoted; inside the quotes \" \\ \t \n \r and \xHH
// stand for their byte, and every other byte except the control characters
// stands for itself. Each prefix and key appears once.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <utility>

#include "host/types.h"

struct PreferenceValue {
  enum class Type { kBoolean, kInteger, kPoint, kString };
  Type type = Type::kInteger;
  bool boolean = false;
  int32_t integer = 0;
  HostPoint point{};
  std::string text;

  bool operator==(const PreferenceValue& other) const;
};

using PreferenceKey = std::pair<std::string, std::string>;  // prefix, key
using PreferenceMap = std::map<PreferenceKey, PreferenceValue>;

// Reads one value line of the file format into prefix, key and value;
// false with *why on a fault.
bool ParsePreferenceLine(const std::string& line, std::string* prefix,
                         std::string* key, PreferenceValue* value,
                         std::string* why);
// The values in the file format, sorted by prefix and key.
std::string PreferencesToText(const PreferenceMap& values);
// Reads text in the file format into *values. On a fault returns false,
// leaves *values as it was and says in *error which line of `origin` is
// wrong and why.
bool PreferencesFromText(const std::string& text, const std::string& origin,
                         PreferenceMap* values, std::string* error);
// Reads the file at `path`. A file that does not exist holds no values;
// *existed tells which. False with *error naming the file, the fault and
// what to do, and *values unchanged, when it cannot be read or parsed.
bool LoadPreferenceFile(const std::string& path, PreferenceMap* values,
                        std::string* error, bool* existed = nullptr);
// Writes `values` to `path` through a temporary file beside it, so that a
// failed write leaves the old file whole. False with *error on failure.
bool SavePreferenceFile(const std::string& path, const PreferenceMap& values,
                        std::string* error);
