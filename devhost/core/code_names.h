// The names of the codes the interface documents and this host answers, so
// that a trace, a report or a script says kHostErrNotFound, not 558788422.
#pragma once

#include <stdint.h>

#include <string>

#include "devhost/formats/text.h"

struct CodeName {
  int32_t code;
  const char* name;  // the constant's name in host/names.h or host_errors.h
};

// Every named code, each once.
const CodeName* CodeNames(size_t* count);
// The name of `code`, or null when it has none.
const char* NameOfCode(int32_t code);
// An error code for a reader: 0 for success; a named code by its name with
// its characters, "kHostErrNotFound ('!NoF')", "kHostErrOutOfMemory (-108)";
// any other as RenderCodeAlone writes it.
std::string RenderCode(int32_t code);
// A code as the interface writes it: a four-character code in single quotes
// ('!Snf') when its bytes are printable, else decimal (0, -108).
std::string RenderCodeAlone(int32_t code);
// `code` as one word a script reads back: its name, else as RenderCode
// writes a code without one ('!Snf' or decimal).
std::string CodeWord(int32_t code);
// A code's name, a quoted four-character code or a number (ParseNumber).
bool ParseCode(const TextToken& token, int32_t* out);
