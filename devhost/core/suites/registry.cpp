/*
 * Builds, once, the list of suites handed to plug-ins. Each written table is copied into its own
 * row of slot arrays, and every null entry in that copy is replaced by the reserved-slot function
 * for the suite's index and the slot's index. A table with no null entry is offered from its own
 * storage; the others point into the copy. The function-local static builds the list on the first
 * call of StandardSuites. A suite's position here is the index ReservedSlotFunction later uses to
 * look its name up through StandardSuites.
 */
#include "devhost/core/suites/registry.h"

#include <stdlib.h>
#include <string.h>

#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

// A table as written: a slot it leaves null is one the interface reserves.
struct Written {
  const char* name;
  int32_t version;
  const void* table;
  size_t size;
};
#define WRITTEN(name, table) \
  { name, name##Version, &table, sizeof table }

const Written kWritten[] = {
    WRITTEN(kSpBlocksSuite, kDevHostBlocksSuite),
    WRITTEN(kAiMdMemorySuite, kDevHostMdMemorySuite),
    WRITTEN(kSpAccessSuite, kDevHostAccessSuite),
    WRITTEN(kAiPreferenceSuite, kDevHostPreferenceSuite),
    WRITTEN(kAiContextSuite, kDevHostContextSuite),
    WRITTEN(kAsLibSuite, kDevHostLibSuite),
    WRITTEN(kAiRuntimeSuite, kDevHostRuntimeSuite),
    WRITTEN(kAiUserSuite, kDevHostUserSuite),
    WRITTEN(kAiMenuSuite, kDevHostMenuSuite),
    WRITTEN(kAiNotifierSuite, kDevHostNotifierSuite),
    WRITTEN(kAdmBasicSuite, kDevHostAdmBasicSuite),
    WRITTEN(kAdmDialogSuite, kDevHostAdmDialogSuite),
    WRITTEN(kAdmDialogGroupSuite, kDevHostAdmDialogGroupSuite),
    WRITTEN(kAdmItemSuite, kDevHostAdmItemSuite),
    WRITTEN(kAdmIconSuite, kDevHostAdmIconSuite),
};
#undef WRITTEN
constexpr size_t kCount = sizeof kWritten / sizeof kWritten[0];
// A suite's position becomes its index for ReservedSlotFunction, which has functions only for the
// first kReservedSuites positions.
static_assert(kCount <= kReservedSuites, "more suites than reserved slots");

struct Offers {
  SuiteOffer offers[kCount];
  HostReservedProc slots[kCount][kReservedSlots];
  Offers() {
    for (size_t i = 0; i < kCount; ++i) {
      const Written& w = kWritten[i];
      // The count treats the table as a run of HostReservedProc-sized entries; a table with more
      // than kReservedSlots entries stops the process rather than overrun its row.
      size_t count = w.size / sizeof(HostReservedProc);
      if (count > kReservedSlots) abort();
      memcpy(slots[i], w.table, w.size);
      bool reserved = false;
      for (size_t slot = 0; slot < count; ++slot)
        if (!slots[i][slot]) {
          slots[i][slot] = ReservedSlotFunction(i, slot);
          reserved = true;
        }
      // A table without a reserved slot is offered as it is.
      offers[i] = {w.name, w.version, reserved ? slots[i] : w.table, count};
    }
  }
};

}  // namespace

const SuiteOffer* StandardSuites(size_t* count) {
  static const Offers offers;
  *count = kCount;
  return offers.offers;
}
