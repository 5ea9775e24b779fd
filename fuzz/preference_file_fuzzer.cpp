// Any text as a preference file: the reader must answer; a refusal names
// the file and line and leaves the values untouched; what it reads, written
// and read again, is the same values, and writing those gives the same
// text again.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "devhost/formats/preference_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  PreferenceMap values;
  values[{"kept", "kept"}] = PreferenceValue{};
  PreferenceMap before = values;
  std::string error;
  if (!PreferencesFromText(text, "fuzz", &values, &error)) {
    if (error.rfind("fuzz", 0) != 0) abort();
    if (values != before) abort();
    return 0;
  }
  std::string written = PreferencesToText(values);
  PreferenceMap again;
  if (!PreferencesFromText(written, "written", &again, &error)) abort();
  if (again != values) abort();
  if (PreferencesToText(again) != written) abort();
  return 0;
}
