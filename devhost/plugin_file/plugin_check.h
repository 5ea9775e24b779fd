// Why a file is no plug-in this host can load, found from its bytes before
// Windows' loader is asked, so a person reads the reason rather than a code.
// Each reason has its own exit code of the program (docs/host-program.md, "Exit
// codes").
#pragma once

#include <string>

enum class PluginFault {
  kNone = 0,
  kMissing = 3,         // no such file, or unreadable
  kNotPe = 4,           // not a Windows PE file at all
  kNot32BitDll = 5,     // a 64-bit image, another machine, or not a DLL
  kNoPropertyList = 6,  // no "PIPL" resource
  kOtherKind = 7,       // a property list of another kind, or damaged
  kNoEntryPoint = 8,    // does not export the entry point its list names
  kLoadFailed = 9,      // Windows' loader refused it all the same
};

// Checks the PE file at `path` as the application would before calling
// it. kNone when it is a 32-bit x86 DLL with a property list of this host's
// kind whose entry point it exports; otherwise *why is one sentence naming
// the file, the reason and what to do.
PluginFault CheckPluginFile(const std::string& path, std::string* why);
