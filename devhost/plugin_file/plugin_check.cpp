/*
 * Runs a plug-in file through a fixed ladder of checks and stops at the first that fails: the file
 * opens, it parses as a PE image, it is a 32-bit x86 DLL, it carries a "PIPL" resource, that list
 * reads as this host's kind, and the entry point the list names is exported. Each failing step
 * returns its own PluginFault and fills *why with one sentence that names the file; only when
 * every step passes is kNone returned, with *why left untouched.
 */
#include "devhost/plugin_file/plugin_check.h"

#include <stdio.h>

#include "devhost/formats/file_path.h"
#include "devhost/plugin_file/pe_file.h"
#include "devhost/plugin_file/property_list.h"

PluginFault CheckPluginFile(const std::string& path, std::string* why) {
  const std::string file = "plug-in \"" + path + "\"";
  // Opened and closed only to tell a missing or unreadable file (kMissing) from one that opens but
  // is no PE (kNotPe).
  FILE* probe = OpenFile(path, "rb");
  if (!probe) {
    *why = file + " cannot be read: no such file, or no permission; build " +
           "it (cmake --build --preset windows) or check the path";
    return PluginFault::kMissing;
  }
  fclose(probe);
  PeFile pe;
  if (!pe.Open(path)) {
    *why = pe.error() + "; give the .aip the Windows build makes";
    return PluginFault::kNotPe;
  }
  // The message picks its clause by isDll first, so a 64-bit program reads "a program, not a DLL"
  // without its machine, while an x64 DLL reads "a DLL for x64 (64-bit) with a 64-bit header".
  if (pe.machine() != kPeMachineI386 || pe.is64() || !pe.isDll()) {
    *why = file + " is " +
           (pe.isDll() ? "a DLL for " + PeFile::MachineName(pe.machine()) +
                             (pe.is64() ? " with a 64-bit header" : "")
                       : std::string("a program, not a DLL")) +
           "; this host loads 32-bit x86 DLLs only: build the plug-in with "
           "the windows preset";
    return PluginFault::kNot32BitDll;
  }
  std::vector<uint8_t> list;
  if (!pe.Resource("PIPL", &list)) {
    *why = file +
           " carries no plug-in property list (resource type \"PIPL\"); it "
           "is not a plug-in of this host";
    return PluginFault::kNoPropertyList;
  }
  PluginProperties properties;
  std::string listWhy;
  if (!ReadPropertyList(list.data(), list.size(), &properties, &listWhy)) {
    *why = file + " has a property list this host cannot use: " + listWhy +
           "; it is a plug-in of another kind, or its list is damaged";
    return PluginFault::kOtherKind;
  }
  // This comes last because the entry-point name is known only once the list has been read.
  if (!pe.Exports(properties.entryPoint)) {
    *why = file + " does not export \"" + properties.entryPoint +
           "\", the entry point its property list names; check its export "
           "file (.def)";
    return PluginFault::kNoEntryPoint;
  }
  return PluginFault::kNone;
}
