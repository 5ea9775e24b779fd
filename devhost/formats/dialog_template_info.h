// A dialog template as the host needs it, whichever form it was read from:
// a plug-in's RT_DIALOG resource or a "template" line of text.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

struct DialogTemplateInfo {
  int32_t width = 0;
  int32_t height = 0;
  bool visible = false;  // the template asks to be shown at once
  std::vector<std::pair<int32_t, std::string>> items;  // ID, first text
};

// A template with the ID it goes by.
struct NumberedTemplate {
  int32_t id = 0;
  DialogTemplateInfo info;
};
