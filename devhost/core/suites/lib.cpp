// "AS Lib Suite": string helpers.
#include <string.h>

#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

HostError HOST_API AsCopyString(char* destination, const char* source) {
  return GateError(
      kAsLibSuite, "AsCopyString",
      RenderArgs(static_cast<const void*>(destination), source),
      [&] {
        if (!destination || !source) return kHostErrBadParameter;
        // memmove copies overlapping source and destination correctly, and strlen + 1 carries the
        // terminator across.
        memmove(destination, source, strlen(source) + 1);
        return 0;
      },
      destination);
}

}  // namespace

// The first slot is left unanswered.
const AsLibSuite kDevHostLibSuite = {{}, AsCopyString};
