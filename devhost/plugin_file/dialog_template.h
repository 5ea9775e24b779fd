// Reads a Windows dialog template (the resource a dialog is built from):
// its size, whether it shows at once, and its items' IDs and first texts.
// Portable, so the host's model can be given the plug-in's own templates.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "devhost/core/dialog_model.h"

inline constexpr uint32_t kWindowStyleVisible = 0x10000000;  // WS_VISIBLE

// Parses `size` bytes of a DLGTEMPLATE or DLGTEMPLATEEX. Item texts given
// as resource numbers (a picture's) read as "". *styleOffset tells where
// the dialog's 32-bit style lies in the bytes. False with *why when the
// bytes end early or hold no template; never reads past `size`.
bool ParseDialogTemplate(const uint8_t* data, size_t size,
                         DialogTemplateInfo* info, size_t* styleOffset,
                         std::string* why);
