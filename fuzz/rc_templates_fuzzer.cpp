// Resource scripts an author hands the kit, read for their dialogs.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "devhost/formats/rc_templates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<NumberedTemplate> templates;
  std::string error;
  if (ParseRcTemplates(text, "fuzz.rc", &templates, &error))
    for (const NumberedTemplate& one : templates) (void)TemplateLine(one);
  return 0;
}
