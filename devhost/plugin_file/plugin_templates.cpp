/*
 * Hands a loaded plug-in's dialog templates to the dialog model, built one of two ways. On Windows
 * it enumerates the module's dialog resources, parses each one that has a numeric ID and sets it
 * in the model under that ID. Elsewhere it reads a ".templates" file beside the library and adds
 * only the IDs the model lacks; a missing file is silent, while a file that fails to load is
 * reported on stderr.
 */
#include "devhost/plugin_file/plugin_templates.h"

#ifdef _WIN32
#include <windows.h>

#include <string>

#include "devhost/plugin_file/dialog_template.h"

namespace {

// Callback for EnumResourceNamesA, with `model` carrying the DialogModel pointer. It returns TRUE
// in every case, so a template that cannot be found, locked or parsed is skipped and enumeration
// goes on.
BOOL CALLBACK AddTemplate(HMODULE module, LPCSTR type, LPSTR name,
                          LONG_PTR model) {
  // Only integer IDs can become SetTemplate's int32_t key, so resources named by a string are
  // passed over.
  if (!IS_INTRESOURCE(name)) return TRUE;
  HRSRC found = FindResourceA(module, name, type);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return TRUE;
  DialogTemplateInfo info;
  size_t styleOffset = 0;
  std::string why;
  // styleOffset and why are not used afterwards; a template that fails to parse is simply left
  // out.
  if (ParseDialogTemplate(static_cast<const uint8_t*>(bytes),
                          SizeofResource(module, found), &info, &styleOffset,
                          &why))
    reinterpret_cast<DialogModel*>(model)->SetTemplate(
        static_cast<int32_t>(reinterpret_cast<uintptr_t>(name)),
        std::move(info));
  return TRUE;
}

}  // namespace

void ReadPluginTemplates(const PluginLibrary& library, DialogModel& model) {
  if (library.handle())
    EnumResourceNamesA(static_cast<HMODULE>(library.handle()),
                       MAKEINTRESOURCEA(5),  // RT_DIALOG
                       AddTemplate, reinterpret_cast<LONG_PTR>(&model));
}

#else
#include <stdio.h>

#include <string>
#include <vector>

#include "devhost/formats/file_path.h"
#include "devhost/formats/templates_file.h"

void ReadPluginTemplates(const PluginLibrary& library, DialogModel& model) {
  std::string path = library.path();
  // The extension is cut only when the last dot lies after every '/': "lib/x.so" gives
  // "lib/x.templates", while "a.b/plugin" keeps its whole name and gives "a.b/plugin.templates".
  size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && path.find('/', dot) == std::string::npos)
    path.erase(dot);
  path += ".templates";
  FILE* probe = OpenFile(path, "rb");
  if (!probe) return;
  fclose(probe);
  std::vector<NumberedTemplate> templates;
  std::string error;
  if (!LoadTemplatesFile(path, &templates, &error)) {
    fprintf(stderr, "quaso-devhost: %s\n", error.c_str());
    return;
  }
  model.AddMissingTemplates(templates);
}
#endif
