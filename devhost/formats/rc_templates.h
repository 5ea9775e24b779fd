// Dialog templates read from a resource script, for a plug-in built as a
// shared object, which carries no resources: the native build writes them
// beside it as templates text (templates_file.h).
//
// The script's subset: comments; "#define NAME value" kept, other '#' lines
// skipped; LANGUAGE and every resource but DIALOG and DIALOGEX skipped;
//
//   ID DIALOG[EX] x, y, width, height
//   STYLE ... | CAPTION "..." | FONT ... | EXSTYLE ... | CLASS ... | MENU ...
//   BEGIN (or {)
//     CONTROL text, id, class, style, x, y, width, height [, exstyle]
//     LTEXT text, id, x, y, width, height [, style [, exstyle]]  (and the
//       other short forms; EDITTEXT, COMBOBOX, LISTBOX have no text)
//   END (or })
//
// A template is shown when WS_VISIBLE is in its style; a control whose text
// is a number (a picture's ID) or absent has the text "".
#pragma once

#include <string>
#include <vector>

#include "devhost/formats/dialog_template_info.h"

// Reads the dialogs of the script `text`; `origin` names it in messages.
// False, with *error naming the line and what is wrong, on a fault.
bool ParseRcTemplates(const std::string& text, const std::string& origin,
                      std::vector<NumberedTemplate>* out, std::string* error);

// The "template" line of one template, as a templates file holds it.
std::string TemplateLine(const NumberedTemplate& one);

// Reads the script at `in_path` and writes its templates to `out_path`;
// false with *error naming the file (and line) and what is wrong.
bool ConvertRcToTemplates(const std::string& in_path,
                          const std::string& out_path, std::string* error);
