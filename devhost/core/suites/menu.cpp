// "AI Menu Suite": menu items with their group, text, options and mark.
#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

std::string RenderRecord(const HostMenuRecord* record) {
  // Only the record's group and text are rendered, or "null" for a missing record.
  if (!record) return "null";
  return "{" + RenderArgs(record->group, record->text) + "}";
}

HostError HOST_API AiAddMenuItem(HostPluginRef plugin, const char* name,
                                 const HostMenuRecord* record, int32_t options,
                                 HostMenuItemHandle* item) {
  return GateError(
      kAiMenuSuite, "AiAddMenuItem",
      RenderArgs(plugin, name) + ", " + RenderRecord(record) + ", " +
          RenderArg(options),
      [&] {
        DevHost& host = DevHost::Current();
        // Only the plug-in being served may add items; MenuItems::Add copies what the record
        // holds.
        if (plugin != host.pluginRef()) return kHostErrBadParameter;
        return host.menus.Add(plugin, name, record, options, item);
      },
      item);
}

HostError HOST_API AiCheckMenuItem(HostMenuItemHandle item,
                                   HostBoolean checked) {
  return GateError(
      kAiMenuSuite, "AiCheckMenuItem", RenderArgs(item, checked), [&] {
        DevHost& host = DevHost::Current();
        // A failed check becomes a finding: a null item is reported as null and any other item as
        // unknown. The code is returned either way.
        HostError code = host.menus.Check(item, checked);
        if (code != 0) {
          // The handle is rendered as a plain pointer for the finding's message.
          std::string what = RenderArg(static_cast<const void*>(item));
          host.Complain(
              {item ? FindingKind::kUnknownItem : FindingKind::kNullItem,
               "AiCheckMenuItem",
               "AiCheckMenuItem given item " + what +
                   ", which does not exist"});
        }
        return code;
      });
}

}  // namespace

// The middle slot stays unanswered.
const AiMenuSuite kDevHostMenuSuite = {AiAddMenuItem, {}, AiCheckMenuItem};
