// The functions in the slots the interface reserves.
#include <stdlib.h>

#include <string>
#include <utility>

#include "devhost/core/host.h"
#include "devhost/core/suites/registry.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

// Reads the suite's name through StandardSuites by index, so it depends on the registry having
// been built; the lambda records a kReservedSlot finding with the current host and yields
// kHostErrNotImplemented.
HostError ReservedSlotCalled(size_t suite, size_t slot) {
  size_t count = 0;
  const char* name = StandardSuites(&count)[suite].name;
  std::string subject = std::string(name) + " slot " + std::to_string(slot);
  return GateError(name, subject.c_str(), "", [&] {
    DevHost::Current().Complain(
        {FindingKind::kReservedSlot, subject,
         "called slot " + std::to_string(slot) + " of \"" + name +
             "\", which the interface reserves; the host answered "
             "kHostErrNotImplemented and did nothing: call only the "
             "functions host/suites.h names"});
    return kHostErrNotImplemented;
  });
}

// Each suite-and-slot pair gets its own function, so the call knows where it came from without any
// argument from the caller.
template <size_t Suite, size_t Slot>
HostError HOST_API Reserved() {
  return ReservedSlotCalled(Suite, Slot);
}

// One suite's kReservedSlots functions, kept in a static array; AllSlots gathers these arrays for
// all kReservedSuites suites, which makes 24 × 80 = 1920 instantiations.
template <size_t Suite, size_t... Slot>
const HostReservedProc* SlotsOf(std::index_sequence<Slot...>) {
  static const HostReservedProc slots[] = {
      reinterpret_cast<HostReservedProc>(&Reserved<Suite, Slot>)...};
  return slots;
}

template <size_t... Suite>
const HostReservedProc* const* AllSlots(std::index_sequence<Suite...>) {
  static const HostReservedProc* const suites[] = {
      SlotsOf<Suite>(std::make_index_sequence<kReservedSlots>())...};
  return suites;
}

}  // namespace

HostReservedProc ReservedSlotFunction(size_t suite, size_t slot) {
  static const HostReservedProc* const* all =
      AllSlots(std::make_index_sequence<kReservedSuites>());
  // An index past either bound stops the process instead of reading beyond the tables.
  if (suite >= kReservedSuites || slot >= kReservedSlots) abort();
  return all[suite][slot];
}
