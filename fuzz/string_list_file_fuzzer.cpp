// Any bytes as a string-list file: one entry a line, the byte order mark
// and the CR of a CRLF dropped and nothing else: the entries with their
// line ends put back are the text again.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "devhost/formats/string_list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> entries = ParseStringList(text);
  std::string body =
      text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
  // Each entry came from one line: no line end inside.
  std::string joined;
  size_t at = 0;
  for (const std::string& entry : entries) {
    if (entry.find('\n') != std::string::npos) abort();
    if (body.compare(at, entry.size(), entry) != 0) abort();
    at += entry.size();
    if (at < body.size() && body[at] == '\r') ++at;
    if (at < body.size()) {
      if (body[at] != '\n') abort();
      ++at;
    }
  }
  if (at != body.size()) abort();
  return 0;
}
