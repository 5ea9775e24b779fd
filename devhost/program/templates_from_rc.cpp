/*
 * Handles the templates-from-rc command. A lone --help or -h prints usage. Otherwise it needs
 * exactly an input resource script and an output path, passes them to ConvertRcToTemplates, and
 * reports any error with exit code 2.
 */
#include "devhost/program/templates_from_rc.h"

#include <iostream>
#include <string>

#include "devhost/formats/rc_templates.h"

int RunTemplatesFromRc(int argc, char** argv) {
  if (argc == 2 &&
      (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << "Usage: quaso-devhost templates-from-rc IN.rc OUT.templates\n"
                 "Writes the DIALOG and DIALOGEX templates of the resource "
                 "script IN.rc\nas \"template\" lines, the file the native "
                 "build's host reads beside\na plug-in (docs/kit.md).\n";
    return 0;
  }
  // argc counts the command's own name in argv[0], so two paths make 3.
  if (argc != 3) {
    std::cerr << "quaso-devhost templates-from-rc: give the resource script "
                 "and the templates file to write, as in\n"
                 "  quaso-devhost templates-from-rc dialogs.rc "
                 "MyPlugin.templates\n";
    return 2;
  }
  std::string error;
  if (!ConvertRcToTemplates(argv[1], argv[2], &error)) {
    std::cerr << "quaso-devhost templates-from-rc: " << error << "\n";
    return 2;
  }
  return 0;
}
