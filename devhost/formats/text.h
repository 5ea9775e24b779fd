// Texts written so that they read back exactly: the trace and the
// preference file both show strings this way.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <iosfwd>
#include <string>
#include <vector>

// `text` in double quotes, with \" \\ \t \n \r and \xHH for other control
// bytes; other bytes, UTF-8 included, stand as they are.
std::string QuoteText(const char* text, size_t length);

inline std::string QuoteText(const std::string& text) {
  return QuoteText(text.data(), text.size());
}

// A word or a quoted text of a line in the host's text formats.
struct TextToken {
  std::string text;
  bool quoted = false;
};

// Splits `line` into words and quoted texts (escapes as QuoteText writes
// them); false with *why on a fault.
bool SplitLine(const std::string& line, std::vector<TextToken>* tokens,
               std::string* why);
// A signed 32-bit decimal word; false for anything else.
bool ParseInt32(const TextToken& token, int32_t* out);
// A number of the host's text formats: decimal, 0x hexadecimal (taken as
// 32 bits), or a four-character code in single quotes ('!Snf', first
// character most significant).
bool ParseNumber(const TextToken& token, int32_t* out);
// The next line of `in` into *line, without the carriage return a file
// written on Windows ends it with; false at the end of the text.
bool ReadTextLine(std::istream& in, std::string* line);
// Blank, or a comment: the first non-blank character is '#'.
bool IsBlankOrComment(const std::string& line);
