#include "devhost/validate/process.h"

std::string ShellWord(const std::string& arg) {
  bool plain = !arg.empty() &&
               arg.find_first_of(" \t\"'\\$`!*?;&|<>()") == std::string::npos;
  return plain ? arg : "'" + arg + "'";
}
