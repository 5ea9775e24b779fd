// The dialog templates a plug-in brings: on Windows its RT_DIALOG
// resources; a shared object has no resources, so there they are
// "template" lines (docs/file-formats.md, "Templates files") in a file beside
// it named like it with the extension ".templates".
#pragma once

#include "devhost/core/dialog_model.h"
#include "devhost/plugin_file/loader.h"

// Gives `model` the templates of the loaded `library`: on Windows they
// replace those of the same ID; a file beside a shared object adds only
// the IDs the model lacks. A plug-in without any leaves the model as it is.
void ReadPluginTemplates(const PluginLibrary& library, DialogModel& model);
