// Any text as a templates file: the reader must answer; a refusal names
// the file and its line, and what it reads has one template for each
// "template" line.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "devhost/formats/templates_file.h"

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
    if (!IsBlankOrComment(line)) ++lines;
    at = end + 1;
  }
  if (templates.size() != lines) abort();
  return 0;
}
