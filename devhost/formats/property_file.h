// The property list of a native plug-in, written as text beside it: a shared
// object carries no resources. NAME.properties for NAME.so, one key a line,
//
//   kind SPEA
//   interface 2
//   entry CounterMain
//
// each key once and all three present; blank lines and lines starting with
// '#' are skipped.
#pragma once

#include <stdint.h>

#include <string>

struct PropertyFile {
  uint32_t kind = 0;             // always 'SPEA' once read
  int32_t interfaceVersion = 0;  // "interface"
  std::string entryPoint;        // "entry": the function the host calls
};

// Reads property text; `origin` names it in messages. False, with *error
// naming the line and what to write there, on any fault.
bool ParsePropertyText(const std::string& text, const std::string& origin,
                       PropertyFile* out, std::string* error);
// The properties file that goes with the library at `libraryPath`: its
// extension replaced by ".properties".
std::string PropertyFilePath(const std::string& libraryPath);
