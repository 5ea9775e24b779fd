// "SP Basic": the suite every message carries.
#include <string.h>

#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"

namespace {

HostError HOST_API SpAcquireSuite(const char* name, int32_t version,
                                  const void** suite) {
  // The suite name given to GateError is empty here, where every other suite passes its own name
  // constant.
  return GateError(
      "", "SpAcquireSuite", RenderArgs(name, version),
      [&] { return DevHost::Current().AcquireSuite(name, version, suite); },
      suite);
}

HostError HOST_API SpReleaseSuite(const char* name, int32_t version) {
  return GateError("", "SpReleaseSuite", RenderArgs(name, version), [&] {
    return DevHost::Current().ReleaseSuite(name, version);
  });
}

HostBoolean HOST_API SpIsEqual(const char* a, const char* b) {
  return GateValue<HostBoolean>("", "SpIsEqual", RenderArgs(a, b), [&] {
    // A null on either side answers 0, and equal strings answer host.trueAnswer.
    return (a && b && strcmp(a, b) == 0) ? DevHost::Current().trueAnswer : 0;
  });
}

}  // namespace

// Slot order is acquire, release, compare.
const SpBasicSuite kDevHostBasicSuite = {SpAcquireSuite, SpReleaseSuite,
                                         SpIsEqual};
