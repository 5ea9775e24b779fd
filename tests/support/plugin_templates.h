// The native plug-in carries no resources: tests give the host its dialog
// templates from the same file the native program reads.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "devhost/core/dialog_model.h"
#include "devhost/formats/templates_file.h"

// Read once; fuzzers make a host for every input.
inline void AddPluginTemplates(DialogModel& model) {
  static const std::vector<NumberedTemplate> templates = [] {
    std::vector<NumberedTemplate> read;
    std::string error;
    if (!LoadTemplatesFile(QUASO_TEMPLATES_FILE, &read, &error)) {
      fprintf(stderr, "%s\n", error.c_str());
      abort();
    }
    return read;
  }();
  model.AddMissingTemplates(templates);
}
