// Resource scripts an author hands the kit, read for their dialogs: a
// refusal names the file and line; what reads, written as templates text,
// reads back as the same templates.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "devhost/formats/rc_templates.h"
#include "devhost/formats/templates_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<NumberedTemplate> templates;
  std::string error;
  if (!ParseRcTemplates(text, "fuzz.rc", &templates, &error)) {
    size_t colon = error.find(':', 8);
    if (error.rfind("fuzz.rc:", 0) != 0 || colon == std::string::npos ||
        colon == 8 || error.find_first_not_of("0123456789", 8) != colon)
      abort();
    return 0;
  }
  std::string lines;
  for (const NumberedTemplate& one : templates)
    lines += TemplateLine(one) + "\n";
  std::vector<NumberedTemplate> again;
  if (!ParseTemplatesText(lines, "written", &again, &error)) abort();
  std::string relines;
  for (const NumberedTemplate& one : again) relines += TemplateLine(one) + "\n";
  if (relines != lines) abort();
  return 0;
}
