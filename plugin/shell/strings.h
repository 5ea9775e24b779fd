// In-place conversions between NUL-terminated and length-prefixed strings.
#pragma once

#include <stddef.h>

// The length of a NUL-terminated text, counted no further than `most`
// characters: a text the host may have left unterminated is not read past
// its buffer, and a long one is not scanned to its end.
inline size_t LengthUpTo(const char* text, size_t most) {
  size_t count = 0;
  while (count < most && text[count] != 0) ++count;
  return count;
}

// Turns a NUL-terminated string into a length-prefixed one in the same bytes.
// Returns null, leaving the buffer as it was, for 256 characters or more.
unsigned char* MakeLengthPrefixed(char* text);

// Turns a length-prefixed string into a NUL-terminated one in the same bytes;
// the buffer must hold count + 1 bytes.
char* MakeNulTerminated(unsigned char* text);
