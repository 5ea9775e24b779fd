// "ADM Basic Suite": string lists, alerts, the palette area.
#include <string.h>

#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

// The plug-in's own lists only; anything missing reads as "".
HostError HOST_API AdmGetListString(HostPluginRef plugin, int32_t listId,
                                    int16_t entry, char* buffer, int32_t size) {
  return GateError(
      kAdmBasicSuite, "AdmGetListString",
      RenderArgs(plugin, listId, entry, static_cast<const void*>(buffer), size),
      [&]() -> HostError {
        // Refused before anything is written, so a null buffer or a size below 1 is never touched.
        if (!buffer || size < 1) return kHostErrBadParameter;
        DevHost& host = DevHost::Current();
        // The buffer is emptied first, so each later refusal leaves the caller an empty string.
        buffer[0] = 0;
        // Only the plug-in that matches host.pluginRef() may read lists.
        if (plugin != host.pluginRef()) return kHostErrBadParameter;
        // The int16 entry widens to the 1-based lookup, which falls back to the served-for-every
        // list.
        const std::string* text = host.lists.Entry(listId, entry);
        if (!text) return kHostErrNotFound;
        size_t count = text->size();
        // Example: with size 4 and a 10-byte entry, 3 bytes are copied and the terminator goes at
        // index 3.
        if (count > static_cast<size_t>(size) - 1)
          count = static_cast<size_t>(size) - 1;
        memcpy(buffer, text->data(), count);
        buffer[count] = 0;
        return 0;
      },
      buffer);
}

void HOST_API AdmShowAlert(const char* text) {
  // A null text is kept as an empty alert, so the call still adds one entry.
  GateVoid(kAdmBasicSuite, "AdmShowAlert", RenderArgs(text),
           [&] { DevHost::Current().alerts.push_back(text ? text : ""); });
}

void HOST_API AdmGetPaletteArea(HostRect* area) {
  GateVoid(
      kAdmBasicSuite, "AdmGetPaletteArea", "",
      [&] {
        // A null area gets nothing written, and the work answers false.
        if (!area) return false;
        *area = DevHost::Current().dialogs.paletteArea;
        return true;
      },
      area);
}

}  // namespace

// Each {} value-initializes an unanswered slot between the three functions.
const AdmBasicSuite kDevHostAdmBasicSuite = {
    AdmGetListString, {}, AdmShowAlert, {}, AdmGetPaletteArea};
