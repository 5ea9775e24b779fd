/*
 * Converts strings in place between NUL-terminated and length-prefixed forms by shifting the
 * characters one byte.
 */
#include "plugin/shell/strings.h"

#include <string.h>

unsigned char* MakeLengthPrefixed(char* text) {
  size_t count = LengthUpTo(text, 256);
  if (count > 255) return nullptr;
  // Source and destination overlap by all but one byte.
  memmove(text + 1, text, count);
  // For "abc", count is 3 and the bytes become 3,'a','b','c', with 'c' landing on the old
  // terminator.
  text[0] = static_cast<char>(count);
  return reinterpret_cast<unsigned char*>(text);
}

char* MakeNulTerminated(unsigned char* text) {
  size_t count = text[0];
  memmove(text, text + 1, count);
  text[count] = 0;
  return reinterpret_cast<char*>(text);
}
