// The suites this host hands out, by name and version.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct SuiteOffer {
  const char* name;
  int32_t version;
  const void* table;
  size_t slots;  // the table's entries, described and reserved
};

// Every suite a plug-in of this kind asks for, `*count` of them.
const SuiteOffer* StandardSuites(size_t* count);
