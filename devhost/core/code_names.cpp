/*
 * Maps the named host codes to their constant names and back, and turns any code into text: its
 * name where it has one, otherwise a quoted four-character code or a decimal.
 */
#include "devhost/core/code_names.h"

#include <string.h>

#include "devhost/core/host_errors.h"

namespace {

// The name is the constant's own, spelled by the compiler: a renamed or
// mistyped constant does not build.
#define NAMED(constant) \
  { constant, #constant }
const CodeName kNames[] = {
    NAMED(kErrorAlreadyReported),  NAMED(kErrorStop),
    NAMED(kHostErrSuiteNotFound),  NAMED(kHostErrBadParameter),
    NAMED(kHostErrNotFound),       NAMED(kHostErrOutOfMemory),
    NAMED(kHostErrNotImplemented), NAMED(kHostErrNotLoaded),
};
#undef NAMED

}  // namespace

const CodeName* CodeNames(size_t* count) {
  *count = sizeof kNames / sizeof kNames[0];
  return kNames;
}

const char* NameOfCode(int32_t code) {
  for (const CodeName& named : kNames)
    if (named.code == code) return named.name;
  return nullptr;
}

std::string CodeWord(int32_t code) {
  const char* name = NameOfCode(code);
  return name ? name : RenderCodeAlone(code);
}

// Names are tried only for unquoted tokens, so a quoted token always goes to ParseNumber.
bool ParseCode(const TextToken& token, int32_t* out) {
  if (!token.quoted)
    for (const CodeName& named : kNames)
      if (token.text == named.name) {
        *out = named.code;
        return true;
      }
  return ParseNumber(token, out);
}

std::string RenderCode(int32_t code) {
  const char* name = NameOfCode(code);
  if (!name) return RenderCodeAlone(code);
  return std::string(name) + " (" + RenderCodeAlone(code) + ")";
}

// Bytes are read from the highest down, and one unprintable byte, quote or backslash makes the
// whole code decimal. For example, 0x41424344 gives 'ABCD', while 0 and -108 fail on their top
// byte and print as decimals.
std::string RenderCodeAlone(int32_t code) {
  auto bits = static_cast<uint32_t>(code);
  std::string four;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>((bits >> shift) & 0xFF);
    // A quote or backslash would not read back as one code.
    if (c < 0x20 || c > 0x7E || c == '\'' || c == '\\')
      return std::to_string(code);
    four += c;
  }
  return "'" + four + "'";
}
