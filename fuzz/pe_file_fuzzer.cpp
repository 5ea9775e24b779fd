// Any bytes as a plug-in file: the reader must answer, never read outside
// them, and give a reason whenever it says no.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <vector>

#include "devhost/plugin_file/pe_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PeFile pe;
  bool ok = pe.Parse(std::vector<uint8_t>(data, data + size));
  if (!ok && pe.error().empty()) abort();
  if (ok) {
    std::vector<uint8_t> resource;
    pe.Resource("PIPL", &resource);
  }
  return 0;
}
