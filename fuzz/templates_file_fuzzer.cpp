// Any text as a templates file: the reader must answer; a refusal names
// the file and its line, and what it reads has one template for each
// "template" line, whose numbers are written as the formats allow:
// decimal, 0x and up to eight hexadecimal digits, or a four-character code
// in single quotes.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "devhost/formats/templates_file.h"

namespace {

bool Digits(const std::string& s, size_t from, bool hex) {
  if (from == s.size()) return false;
  for (size_t i = from; i < s.size(); ++i) {
    char c = s[i];
    bool digit = (c >= '0' && c <= '9') ||
                 (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    if (!digit) return false;
  }
  return true;
}

bool WrittenAsANumber(const TextToken& word) {
  const std::string& s = word.text;
  if (word.quoted) return false;
  if (s.size() == 6 && s.front() == '\'' && s.back() == '\'') return true;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
    return s.size() <= 10 && Digits(s, 2, true);
  return Digits(s, s[0] == '-' ? 1 : 0, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<NumberedTemplate> templates;
  std::string error;
  if (!ParseTemplatesText(text, "fuzz.templates", &templates, &error)) {
    if (error.rfind("fuzz.templates:", 0) != 0) abort();
    if (!templates.empty()) abort();  // nothing half read
    return 0;
  }
  if (!error.empty()) abort();
  size_t lines = 0;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    if (IsBlankOrComment(line)) continue;
    std::vector<TextToken> words;
    if (!SplitLine(line, &words, &error)) abort();
    for (size_t i = 1; i < words.size(); ++i) {
      bool numeric = i < 4 || i % 2 == 1;  // ID WIDTH HEIGHT, item IDs
      if (numeric && !WrittenAsANumber(words[i])) abort();
    }
    ++lines;
  }
  if (templates.size() != lines) abort();
  return 0;
}
