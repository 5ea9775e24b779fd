/*
 * Reads the text properties file that sits beside a plug-in library into a PropertyFile, and
 * derives that file's path from the library's. ParsePropertyText walks the text line by line and
 * skips blank and comment lines. It splits each remaining line with the shared text helpers and
 * hands the words to ReadLine, which checks one key and stores its value in a local copy. Repeated
 * and missing keys are then checked, and only a fully valid read replaces *out.
 */
#include "devhost/formats/property_file.h"

#include <sstream>
#include <vector>

#include "devhost/formats/text.h"

namespace {

constexpr uint32_t kSpea = 0x53504541;  // 'SPEA'

const char* const kForm =
    "a properties file holds three lines: \"kind SPEA\", \"interface N\" "
    "and \"entry NAME\" (NAME: the function the library exports)";

// True for a C-style name made of letters, digits and '_', not empty and not starting with a
// digit: "PluginMain" passes, while "2nd" and "entry-point" fail.
bool IsIdentifier(const std::string& word) {
  if (word.empty() || (word[0] >= '0' && word[0] <= '9')) return false;
  for (char c : word)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

// One line's key and value into *out; false with *why.
bool ReadLine(const std::vector<TextToken>& words, PropertyFile* out,
              std::string* key, std::string* why) {
  if (words.size() != 2 || words[0].quoted) {
    *why = std::string("expected a key and one value; ") + kForm;
    return false;
  }
  *key = words[0].text;
  const TextToken& value = words[1];
  if (*key == "kind") {
    if (value.quoted || value.text != "SPEA") {
      *why = "kind \"" + value.text +
             "\" is not a plug-in of this host; write \"kind SPEA\"";
      return false;
    }
    out->kind = kSpea;
  } else if (*key == "interface") {
    // A negative number such as -1 is refused after ParseInt32 has stored it; the caller then
    // drops the whole read.
    if (!ParseInt32(value, &out->interfaceVersion) ||
        out->interfaceVersion < 0) {
      *why = "interface \"" + value.text +
             "\" is not a version; write a number, e.g. \"interface 2\"";
      return false;
    }
  } else if (*key == "entry") {
    if (value.quoted || !IsIdentifier(value.text)) {
      *why = "entry \"" + value.text +
             "\" is not a function name; write the name the library "
             "exports, e.g. \"entry PluginMain\"";
      return false;
    }
    out->entryPoint = value.text;
  } else {
    *why = "unknown key \"" + *key + "\"; " + kForm;
    return false;
  }
  return true;
}

}  // namespace

bool ParsePropertyText(const std::string& text, const std::string& origin,
                       PropertyFile* out, std::string* error) {
  PropertyFile read;
  std::vector<std::string> seen;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; ReadTextLine(lines, &line); ++number) {
    if (IsBlankOrComment(line)) continue;
    std::vector<TextToken> words;
    std::string why, key;
    // A repeated key is caught only after ReadLine has stored its value again, which does no harm
    // because the error return discards `read`.
    if (SplitLine(line, &words, &why) && ReadLine(words, &read, &key, &why)) {
      for (const std::string& before : seen)
        if (before == key)
          why = "\"" + key + "\" is given twice; keep one line of it";
      seen.push_back(key);
    }
    if (!why.empty()) {
      *error = origin + ":" + std::to_string(number) + ": " + why;
      return false;
    }
  }
  for (const char* key : {"kind", "interface", "entry"}) {
    bool found = false;
    for (const std::string& before : seen) found = found || before == key;
    if (!found) {
      *error = origin + ": no \"" + key + "\" line; " + kForm;
      return false;
    }
  }
  *out = std::move(read);
  return true;
}

// The extension is dropped only when the last dot comes after the last slash or backslash:
// "plugins/counter.so" gives "plugins/counter.properties", while "v1.2/counter" keeps its name and
// gives "v1.2/counter.properties".
std::string PropertyFilePath(const std::string& libraryPath) {
  std::string path = libraryPath;
  size_t dot = path.find_last_of('.');
  size_t slash = path.find_last_of("/\\");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    path.erase(dot);
  return path + ".properties";
}
