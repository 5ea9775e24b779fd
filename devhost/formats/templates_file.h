// Dialog templates written as text, for a plug-in that carries none (a
// shared object has no resources): one template a line,
//
//   template ID WIDTH HEIGHT shown|hidden [ITEM-ID TEXT]...
//
// the same line a session script may hold. Blank lines and lines starting
// with '#' are skipped.
#pragma once

#include <string>
#include <vector>

#include "devhost/formats/dialog_template_info.h"
#include "devhost/formats/text.h"

// The words after "template"; false with *why on a fault.
bool ParseTemplateWords(const std::vector<TextToken>& words,
                        NumberedTemplate* out, std::string* why);

// Reads templates text; `origin` names it in messages. False, with *error
// naming the line and what is wrong, when a line is not a template.
bool ParseTemplatesText(const std::string& text, const std::string& origin,
                        std::vector<NumberedTemplate>* out, std::string* error);
// Same for the file at `path`; *error also says when it cannot be read.
bool LoadTemplatesFile(const std::string& path,
                       std::vector<NumberedTemplate>* out, std::string* error);
