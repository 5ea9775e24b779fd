// The file itself, before any of its code runs: what the application checks
// before it calls a plug-in, with the reason when it would refuse it.
#include <ctype.h>
#include <stdio.h>

#include <string>

#include "devhost/plugin_file/pe_file.h"
#include "devhost/plugin_file/property_list.h"
#include "devhost/validate/tests/catalogue.h"

namespace {

// The interface version plug-ins of this host declare.
constexpr int32_t kInterfaceVersion = 2;

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

// DLLs every Windows installation has. A plug-in that needs any other
// (a compiler's runtime, say) fails on a machine without it.
bool SystemDll(const std::string& name) {
  static const char* const kSystem[] = {
      "kernel32.dll", "user32.dll", "gdi32.dll",    "advapi32.dll",
      "msvcrt.dll",   "ntdll.dll",  "comctl32.dll", "comdlg32.dll",
      "shell32.dll",  "ole32.dll",  "oleaut32.dll", "version.dll",
      "shlwapi.dll",  "winmm.dll",  "imm32.dll",    "ws2_32.dll",
      "uxtheme.dll",  "rpcrt4.dll", "secur32.dll",  "crypt32.dll"};
  std::string lower = Lower(name);
  if (lower.rfind("api-ms-win-", 0) == 0) return true;
  for (const char* system : kSystem)
    if (lower == system) return true;
  return false;
}

bool IsElf(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char magic[4] = {};
  bool elf = fread(magic, 1, 4, f) == 4 && magic[0] == 0x7F &&
             magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
  fclose(f);
  return elf;
}

// What is wrong with the PE file at `path` as a plug-in, or "".
std::string CheckPe(const std::string& path) {
  PeFile pe;
  if (!pe.Open(path)) return pe.error();
  if (pe.machine() != kPeMachineI386 || pe.is64())
    return "\"" + path + "\" is built for " +
           PeFile::MachineName(pe.machine()) + (pe.is64() ? " as PE32+" : "") +
           "; the host loads 32-bit x86 (PE32) libraries only";
  if (!pe.isDll())
    return "\"" + path +
           "\" is a program, not a DLL; build the plug-in as a "
           "shared library";
  std::vector<uint8_t> list;
  if (!pe.Resource("PIPL", &list))
    return "\"" + path +
           "\" carries no plug-in property list (resource type "
           "\"PIPL\"); the host would not recognise it";
  PluginProperties properties;
  std::string why;
  if (!ReadPropertyList(list.data(), list.size(), &properties, &why))
    return "the property list of \"" + path + "\" is bad: " + why;
  if (properties.kind != kPiplPluginKind)
    return "the property list of \"" + path +
           "\" names another kind of "
           "plug-in";
  if (properties.interfaceVersion != kInterfaceVersion)
    return "the property list of \"" + path + "\" declares interface version " +
           std::to_string(properties.interfaceVersion) + ", not " +
           std::to_string(kInterfaceVersion);
  if (!pe.Exports(properties.entryPoint))
    return "\"" + path + "\" does not export \"" + properties.entryPoint +
           "\", the entry point its property list names";
  for (const std::string& dll : pe.imports())
    if (!SystemDll(dll))
      return "\"" + path + "\" imports from \"" + dll +
             "\", which is not part of Windows; link it statically";
  return "";
}

}  // namespace

void TestLoad(SessionHarness& harness) {
  const std::string& path = harness.options().plugin;
  bool elf = IsElf(path);
#ifdef _WIN32
  if (elf) {
    harness.Fail("\"" + path +
                 "\" is a Linux shared object; the Windows host "
                 "loads Windows DLLs");
    return;
  }
#endif
  if (!elf) {
    std::string problem = CheckPe(path);
    if (!problem.empty()) {
      harness.Fail(problem);
      return;
    }
  }
#ifndef _WIN32
  if (!elf) {
    harness.Fail("\"" + path +
                 "\" is a Windows DLL; validate it with the "
                 "Windows build of the host (quaso-devhost.exe under Wine)");
    return;
  }
#endif
  // The platform's own loader has the last word.
  harness.Session("load-unload", "load and unload", [](SessionRun&) {});
}
