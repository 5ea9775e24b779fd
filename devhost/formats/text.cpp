/*
 * Reads and writes the host's line-based text formats. QuoteText escapes a byte string, and
 * SplitLine, through ReadWord, ReadQuoted and ReadEscape, turns a line back into words and quoted
 * texts. ParseNumber takes a decimal word (through ParseInt32), 0x hexadecimal or a four-character
 * code. ReadTextLine and IsBlankOrComment supply the line loop that the readers of these formats
 * run.
 */
#include "devhost/formats/text.h"

#include <stdio.h>
#include <stdlib.h>

#include <istream>

std::string QuoteText(const char* text, size_t length) {
  std::string out = "\"";
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // Other control bytes and DEL become \xHH with uppercase digits; byte 0x1B writes as \x1B.
        // Bytes 0x80 and up pass unchanged, so UTF-8 text stays as it is.
        if (c < 0x20 || c == 0x7F) {
          char escape[8];
          snprintf(escape, sizeof escape, "\\x%02X", c);
          out += escape;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

namespace {

// A word without quotes from line[*i] to the next space.
bool ReadWord(const std::string& line, size_t* i, std::string* text,
              std::string* why) {
  // The word ends at a space, a tab or the line's end. A quote anywhere inside it is refused, so a
  // quoted text can only start a token.
  while (*i < line.size() && line[*i] != ' ' && line[*i] != '\t') {
    if (line[*i] == '"') {
      *why = "a quote inside a word";
      return false;
    }
    *text += line[(*i)++];
  }
  return true;
}

// The escape whose letter is `e`, its digits (for \xHH) from line[*i] on.
bool ReadEscape(char e, const std::string& line, size_t* i, std::string* text,
                std::string* why) {
  switch (e) {
    case '"':
    case '\\':
      *text += e;
      return true;
    case 't':
      *text += '\t';
      return true;
    case 'n':
      *text += '\n';
      return true;
    case 'r':
      *text += '\r';
      return true;
    case 'x': {
      // The two digits follow the escape letter at line[*i]. A position past the end reads as -1,
      // so a line ending in "\x4" fails here instead of reading beyond the line.
      int high = *i < line.size() ? HexDigit(line[*i]) : -1;
      int low = *i + 1 < line.size() ? HexDigit(line[*i + 1]) : -1;
      if (high < 0 || low < 0) {
        *why = "\\x must be followed by two hexadecimal digits";
        return false;
      }
      // \x00 is refused, so a text read back never holds a zero byte.
      if (high == 0 && low == 0) {
        *why = "a text cannot hold the byte \\x00";
        return false;
      }
      *text += static_cast<char>(high * 16 + low);
      *i += 2;
      return true;
    }
    default:
      *why = std::string("unknown escape \\") + e;
      return false;
  }
}

// A quoted text whose opening quote is line[*i - 1], up to its closing
// quote and the space after it.
bool ReadQuoted(const std::string& line, size_t* i, std::string* text,
                std::string* why) {
  bool closed = false;
  while (*i < line.size()) {
    unsigned char b = static_cast<unsigned char>(line[*i]);
    if (b == '"') {
      closed = true;
      ++*i;
      break;
    }
    // Raw control bytes and DEL are refused inside quotes, a raw tab included; they must be
    // written as escapes.
    if (b < 0x20 || b == 0x7F) {
      *why = "a control character inside quotes (write it as \\xHH)";
      return false;
    }
    if (b != '\\') {
      *text += static_cast<char>(b);
      ++*i;
      continue;
    }
    // A backslash as the line's last byte ends the loop with the text unclosed, which is reported
    // below.
    if (*i + 1 >= line.size()) break;
    char e = line[*i + 1];
    *i += 2;
    if (!ReadEscape(e, line, i, text, why)) return false;
  }
  if (!closed) {
    *why = "a quoted text is not closed";
    return false;
  }
  // The closing quote must be followed by a blank or the line's end, so "a"b is an error, not two
  // tokens.
  if (*i < line.size() && line[*i] != ' ' && line[*i] != '\t') {
    *why = "no space after a quoted text";
    return false;
  }
  return true;
}

}  // namespace

// Splits a line into words and quoted texts; false with *why on a fault.
bool SplitLine(const std::string& line, std::vector<TextToken>* tokens,
               std::string* why) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    TextToken token;
    if (c == '"') {
      token.quoted = true;
      ++i;
      if (!ReadQuoted(line, &i, &token.text, why)) return false;
    } else if (!ReadWord(line, &i, &token.text, why)) {
      return false;
    }
    tokens->push_back(std::move(token));
  }
  return true;
}

bool ParseInt32(const TextToken& token, int32_t* out) {
  const std::string& s = token.text;
  // At most 11 characters: "-2147483648" is the longest in-range word, and the limit keeps the
  // int64 accumulation from overflowing.
  if (token.quoted || s.empty() || s.size() > 11) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  if (s[0] == '-') value = -value;
  // "2147483648" passes the length check but exceeds INT32_MAX and is refused; "-2147483648" is
  // accepted.
  if (value < INT32_MIN || value > INT32_MAX) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

bool ReadTextLine(std::istream& in, std::string* line) {
  if (!std::getline(in, *line)) return false;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

bool IsBlankOrComment(const std::string& line) {
  for (char c : line) {
    // '\r' counts as blank, so a line that still ends in a carriage return tests the same.
    if (c == ' ' || c == '\t' || c == '\r') continue;
    return c == '#';
  }
  return true;
}

bool ParseNumber(const TextToken& token, int32_t* out) {
  const std::string& s = token.text;
  if (token.quoted) return false;
  // A single-quoted word of exactly six characters is a four-character code packed first byte
  // highest, so 'ABCD' gives 0x41424344. A single-quoted word of any other length is refused, not
  // read as decimal.
  if (s.size() >= 3 && s.front() == '\'' && s.back() == '\'') {
    if (s.size() != 6) return false;
    uint32_t code = 0;
    for (size_t i = 1; i < 5; ++i)
      code = code << 8 | static_cast<unsigned char>(s[i]);
    *out = static_cast<int32_t>(code);
    return true;
  }
  // "0x" alone has size 2, so it falls through to ParseInt32, which refuses it.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    // Digits alone: strtoul would also take blanks, a sign, a second "0x"
    // and stop at a zero byte inside the word.
    if (s.size() > 10) return false;
    uint32_t value = 0;
    for (size_t i = 2; i < s.size(); ++i) {
      int digit = HexDigit(s[i]);
      if (digit < 0) return false;
      value = value << 4 | static_cast<uint32_t>(digit);
    }
    *out = static_cast<int32_t>(value);
    return true;
  }
  return ParseInt32(token, out);
}
