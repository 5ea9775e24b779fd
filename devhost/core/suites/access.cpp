// "SP Access Suite": access references that keep the library loaded.
#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

// The work is DevHost's AcquirePlugin. GateError wraps it with the suite name, the call name and
// the rendered arguments, and is also handed the access out-parameter.
HostError HOST_API SpAcquirePlugin(HostPluginRef plugin,
                                   HostAccessRef* access) {
  return GateError(
      kSpAccessSuite, "SpAcquirePlugin", RenderArgs(plugin),
      [&] { return DevHost::Current().AcquirePlugin(plugin, access); }, access);
}

// Release has no out-parameter, so only the work reaches GateError.
HostError HOST_API SpReleasePlugin(HostAccessRef access) {
  return GateError(kSpAccessSuite, "SpReleasePlugin", RenderArgs(access),
                   [&] { return DevHost::Current().ReleasePlugin(access); });
}

}  // namespace

// The table is positional: acquire fills the first slot and release the second.
const SpAccessSuite kDevHostAccessSuite = {SpAcquirePlugin, SpReleasePlugin};
