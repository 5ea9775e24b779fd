/*
 * Reads and writes preferences as text: one fixed header line, then one line per value giving its
 * type, the quoted prefix, the quoted key and the value. PreferencesToText writes the map in key
 * order. PreferencesFromText checks the header, skips blank and comment lines, parses each
 * remaining line with ParseValueLine and refuses a repeated prefix-and-key pair; it replaces the
 * caller's map only when every line parsed. LoadPreferenceFile treats a missing file as no
 * preferences. SavePreferenceFile writes a ".new" file beside the target and then renames it over
 * the target.
 */
#include "devhost/formats/preference_file.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "devhost/formats/file_path.h"
#include "devhost/formats/text.h"

namespace {

// The first line must match this exactly, so any change to it makes every file saved before
// unreadable here.
constexpr char kHeader[] = "quaso-devhost preferences 1";

const char* TypeName(PreferenceValue::Type type) {
  switch (type) {
    case PreferenceValue::Type::kBoolean:
      return "boolean";
    case PreferenceValue::Type::kInteger:
      return "integer";
    case PreferenceValue::Type::kPoint:
      return "point";
    case PreferenceValue::Type::kString:
      return "string";
  }
  // Reached only for a Type value outside the four enumerators.
  return "?";
}

std::string Quote(const std::string& text) { return QuoteText(text); }

// Reads one value line into *key and *value; false with *why on a fault.
bool ParseValueLine(const std::string& line, PreferenceKey* key,
                    PreferenceValue* value, std::string* why) {
  std::vector<TextToken> tokens;
  if (!SplitLine(line, &tokens, why)) return false;
  if (tokens.empty()) {
    *why = "a value line is empty";
    return false;
  }
  const std::string& type = tokens[0].text;
  // A point carries two numbers, so its line has five tokens, as in point "p" "k" 10 20; the other
  // types have four.
  size_t want = type == "point" ? 5 : 4;
  // A quoted type word is refused even when its text matches a type name.
  if (tokens[0].quoted || (type != "boolean" && type != "integer" &&
                           type != "point" && type != "string")) {
    *why = "the type must be boolean, integer, point or string";
    return false;
  }
  if (tokens.size() != want) {
    *why = "a " + type + " line has " + std::to_string(want) +
           " fields: the type, the quoted prefix, the quoted key and " +
           (type == "point" ? "two numbers" : "the value");
    return false;
  }
  if (!tokens[1].quoted || !tokens[2].quoted) {
    *why = "the prefix and the key must be in quotes";
    return false;
  }
  *key = {tokens[1].text, tokens[2].text};
  const TextToken& v = tokens[3];
  if (type == "boolean") {
    value->type = PreferenceValue::Type::kBoolean;
    // Only the bare words true and false are accepted; a quoted "true" is refused.
    if (v.quoted || (v.text != "true" && v.text != "false")) {
      *why = "a boolean is true or false";
      return false;
    }
    value->boolean = v.text == "true";
  } else if (type == "integer") {
    value->type = PreferenceValue::Type::kInteger;
    if (!ParseInt32(v, &value->integer)) {
      *why = "an integer is a signed 32-bit decimal number";
      return false;
    }
  } else if (type == "point") {
    value->type = PreferenceValue::Type::kPoint;
    if (!ParseInt32(v, &value->point.h) ||
        !ParseInt32(tokens[4], &value->point.v)) {
      *why = "a point is two signed 32-bit decimal numbers";
      return false;
    }
  } else {
    value->type = PreferenceValue::Type::kString;
    if (!v.quoted) {
      *why = "a string value must be in quotes";
      return false;
    }
    value->text = v.text;
  }
  return true;
}

constexpr char kWhatToDo[] =
    "; correct that line, or move the file away to start with no preferences";

}  // namespace

bool ParsePreferenceLine(const std::string& line, std::string* prefix,
                         std::string* key, PreferenceValue* value,
                         std::string* why) {
  std::pair<std::string, std::string> found;
  if (!ParseValueLine(line, &found, value, why)) return false;
  *prefix = found.first;
  *key = found.second;
  return true;
}

// Only the field that belongs to the shared type is compared, so two strings whose unused integer
// fields differ still compare equal.
bool PreferenceValue::operator==(const PreferenceValue& other) const {
  if (type != other.type) return false;
  switch (type) {
    case Type::kBoolean:
      return boolean == other.boolean;
    case Type::kInteger:
      return integer == other.integer;
    case Type::kPoint:
      return point.h == other.point.h && point.v == other.point.v;
    case Type::kString:
      return text == other.text;
  }
  return false;
}

// One line per value: a point at (10, 20) under prefix "p" and key "k" is written as point, the
// quoted prefix, the quoted key, then 10 20.
std::string PreferencesToText(const PreferenceMap& values) {
  std::string out = std::string(kHeader) + "\n";
  for (const auto& [key, value] : values) {
    out += std::string(TypeName(value.type)) + " " + Quote(key.first) + " " +
           Quote(key.second) + " ";
    switch (value.type) {
      case PreferenceValue::Type::kBoolean:
        out += value.boolean ? "true" : "false";
        break;
      case PreferenceValue::Type::kInteger:
        out += std::to_string(value.integer);
        break;
      case PreferenceValue::Type::kPoint:
        out +=
            std::to_string(value.point.h) + " " + std::to_string(value.point.v);
        break;
      case PreferenceValue::Type::kString:
        out += Quote(value.text);
        break;
    }
    out += "\n";
  }
  return out;
}

bool PreferencesFromText(const std::string& text, const std::string& origin,
                         PreferenceMap* values, std::string* error) {
  PreferenceMap read;
  // Remembers the line on which each key first came, so the message for a duplicate names both
  // lines.
  std::map<PreferenceKey, int> lineOf;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    *error =
        origin + ", line " + std::to_string(number) + ": " + why + kWhatToDo;
    return false;
  };
  while (ReadTextLine(in, &line)) {
    ++number;
    if (number == 1) {
      if (line != kHeader)
        return fail(std::string("not a preferences file of this host (the "
                                "first line must read \"") +
                    kHeader + "\")");
      continue;
    }
    if (IsBlankOrComment(line)) continue;
    PreferenceKey key;
    PreferenceValue value;
    std::string why;
    if (!ParseValueLine(line, &key, &value, &why)) return fail(why);
    auto [where, fresh] = lineOf.emplace(key, number);
    if (!fresh)
      return fail("prefix " + Quote(key.first) + " and key " +
                  Quote(key.second) + " were already given on line " +
                  std::to_string(where->second));
    read[key] = std::move(value);
  }
  // Zero lines means the text was empty; a file holding only the header reads as no preferences.
  if (number == 0) {
    *error = origin + " is empty; it must at least read \"" + kHeader +
             "\", or move it away to start with no preferences";
    return false;
  }
  *values = std::move(read);
  return true;
}

bool LoadPreferenceFile(const std::string& path, PreferenceMap* values,
                        std::string* error, bool* existed) {
  if (existed) *existed = false;
  std::error_code code;
  const std::filesystem::path onDisk = FilePath(path);
  std::filesystem::file_status status = std::filesystem::status(onDisk, code);
  // Only not-found counts as having no preferences. Any other status error falls through and is
  // reported through code.message() below.
  if (status.type() == std::filesystem::file_type::not_found) {
    values->clear();
    return true;
  }
  if (existed) *existed = true;
  const std::string origin = "preferences file \"" + path + "\"";
  std::ifstream file(onDisk, std::ios::binary);
  if (code || !std::filesystem::is_regular_file(status) || !file) {
    *error = "cannot read " + origin + ": " +
             (code ? code.message()
              : std::filesystem::is_regular_file(status)
                  ? std::string(strerror(errno))
                  : std::string("it is not a regular file")) +
             "; make it readable or give another file";
    return false;
  }
  std::ostringstream contents;
  contents << file.rdbuf();
  if (file.bad()) {
    *error =
        "cannot read " + origin + "; make it readable or give another file";
    return false;
  }
  return PreferencesFromText(contents.str(), origin, values, error);
}

bool SavePreferenceFile(const std::string& path, const PreferenceMap& values,
                        std::string* error) {
  // The old file stays whole until the rename succeeds: a failed write leaves it untouched and
  // removes the partial ".new" file.
  const std::string temporary = path + ".new";
  const std::filesystem::path temporaryOnDisk = FilePath(temporary);
  const std::string text = PreferencesToText(values);
  {
    std::ofstream file(temporaryOnDisk, std::ios::binary | std::ios::trunc);
    // Each step runs only while the stream is still good, so the single check after them catches a
    // failed open, write or flush.
    if (file)
      file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (file) file.flush();
    if (!file) {
      *error = "cannot write preferences file \"" + temporary +
               "\": " + strerror(errno) +
               "; check that its folder exists and can be written. The "
               "preferences of this run were not saved";
      std::error_code ignored;
      std::filesystem::remove(temporaryOnDisk, ignored);
      return false;
    }
  }
  std::error_code code;
  // If the rename fails, the complete new text stays in the ".new" file, and the message tells the
  // user to rename it by hand.
  std::filesystem::rename(temporaryOnDisk, FilePath(path), code);
  if (code) {
    *error = "cannot replace preferences file \"" + path + "\" with \"" +
             temporary + "\": " + code.message() +
             "; the new preferences are kept in \"" + temporary +
             "\": rename it yourself once \"" + path + "\" can be replaced";
    return false;
  }
  return true;
}
