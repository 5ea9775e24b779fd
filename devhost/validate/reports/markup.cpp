/*
 * Escapes a plug-in's arbitrary text for XML and HTML pages. MarkupCharacterAt measures each whole
 * UTF-8 character that XML allows. EscapeMarkup steps through the text by those lengths, writing
 * U+FFFD for each rejected byte and asking a reference function about single-byte characters. Html
 * supplies a reference set that adds the apostrophe to MarkupReference's four.
 */
#include "devhost/validate/reports/markup.h"

#include <stdint.h>

// Example: "é" as C3 A9 has a lead byte of at least 0xC2, so its length is 2. The code is C3 &
// 0x1F = 0x03, then 0x03 << 6 | 0x29 = 0xE9, which is at least 0x80 and allowed, so the result is
// 2.
size_t MarkupCharacterAt(const std::string& text, size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  // Of the ASCII control bytes only tab, line feed and carriage return pass; any other gives 0.
  if (c < 0x80) return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
  // Lone continuation bytes (0x80–0xBF), the overlong leads C0 and C1, and leads above F4 give 0.
  size_t length = c > 0xF4    ? 0
                  : c >= 0xF0 ? 4
                  : c >= 0xE0 ? 3
                  : c >= 0xC2 ? 2
                              : 0;
  if (length == 0 || i + length > text.size()) return 0;
  // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  uint32_t code = c & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = code << 6 | (next & 0x3F);
  }
  // Rejects overlong forms: E0 80 80 decodes to 0, below the three-byte minimum of 0x800.
  bool shortest = code >= (length == 2   ? 0x80u
                           : length == 3 ? 0x800u
                                         : 0x10000u);
  // Surrogates and U+FFFE and U+FFFF are refused.
  bool allowed = code < 0xD800 || (code > 0xDFFF && code < 0xFFFE) ||
                 (code >= 0x10000 && code <= 0x10FFFF);
  return shortest && allowed ? length : 0;
}

const char* MarkupReference(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return nullptr;
  }
}

std::string EscapeMarkup(const std::string& text,
                         const char* (*reference)(char c)) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t length = MarkupCharacterAt(text, i);
    if (length == 0) {
      // One replacement per bad byte, resuming at the next byte, so a cut-off three-byte sequence
      // becomes three replacements.
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    // Multi-byte characters never need a reference and are copied unchanged.
    const char* written = length == 1 ? reference(text[i]) : nullptr;
    if (written)
      out += written;
    else
      out.append(text, i, length);
    i += length;
  }
  return out;
}

namespace {

const char* HtmlReference(char c) {
  return c == '\'' ? "&#39;" : MarkupReference(c);
}

}  // namespace

std::string Html(const std::string& text) {
  return EscapeMarkup(text, HtmlReference);
}
