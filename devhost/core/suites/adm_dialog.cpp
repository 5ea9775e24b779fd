// "ADM Dialog Suite": dialogs, answered from the dialog-manager model.
#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

AdmDialogRef HOST_API AdmDialogCreate(HostPluginRef plugin, const char* name,
                                      int32_t templateId, int32_t style,
                                      AdmInitProc init, void* userData) {
  // The model's Create runs inside host.CallBack, and the pointer it returns is reinterpreted as
  // the AdmDialogRef the plug-in holds from then on.
  return GateValue<AdmDialogRef>(
      kAdmDialogSuite, "AdmDialogCreate",
      RenderArgs(plugin, name, templateId, style,
                 reinterpret_cast<const void*>(init), userData),
      [&] {
        DevHost& host = DevHost::Current();
        return reinterpret_cast<AdmDialogRef>(host.CallBack([&] {
          return host.dialogs.Create(plugin, name, templateId, style, init,
                                     userData);
        }));
      });
}

int32_t HOST_API AdmDialogModal(HostPluginRef plugin, const char* name,
                                int32_t templateId, int32_t style,
                                AdmInitProc init, void* userData) {
  // Modal also runs inside CallBack; its int32 result goes back to the plug-in unchanged.
  return GateValue<int32_t>(
      kAdmDialogSuite, "AdmDialogModal",
      RenderArgs(plugin, name, templateId, style,
                 reinterpret_cast<const void*>(init), userData),
      [&] {
        DevHost& host = DevHost::Current();
        return host.CallBack([&] {
          return host.dialogs.Modal(plugin, name, templateId, style, init,
                                    userData);
        });
      });
}

void HOST_API AdmDialogDestroy(AdmDialogRef dialog) {
  GateVoid(kAdmDialogSuite, "AdmDialogDestroy", RenderArgs(dialog), [&] {
    DevHost& host = DevHost::Current();
    // LiveDialog checks the reference and is told the call's name; only a dialog it returns is
    // destroyed, inside CallBack.
    if (ModelDialog* d = host.LiveDialog(dialog, "AdmDialogDestroy"))
      host.CallBack([&] { host.dialogs.Destroy(d); });
  });
}

void HOST_API AdmDialogSetDestroyProc(AdmDialogRef dialog,
                                      AdmDestroyProc proc) {
  GateVoid(kAdmDialogSuite, "AdmDialogSetDestroyProc",
           RenderArgs(dialog, reinterpret_cast<const void*>(proc)), [&] {
             // The procedure is stored on the model dialog; an unknown reference changes nothing.
             if (ModelDialog* d = DevHost::Current().LiveDialog(
                     dialog, "AdmDialogSetDestroyProc"))
               d->destroy = proc;
           });
}

void* HOST_API AdmDialogGetUserData(AdmDialogRef dialog) {
  return GateValue<void*>(kAdmDialogSuite, "AdmDialogGetUserData",
                          RenderArgs(dialog), [&]() -> void* {
                            ModelDialog* d = DevHost::Current().LiveDialog(
                                dialog, "AdmDialogGetUserData");
                            // An unknown dialog reads as null user data.
                            return d ? d->userData : nullptr;
                          });
}

HostPluginRef HOST_API AdmDialogGetPluginRef(AdmDialogRef dialog) {
  return GateValue<HostPluginRef>(kAdmDialogSuite, "AdmDialogGetPluginRef",
                                  RenderArgs(dialog), [&]() -> HostPluginRef {
                                    ModelDialog* d =
                                        DevHost::Current().LiveDialog(
                                            dialog, "AdmDialogGetPluginRef");
                                    // An unknown dialog reads as a null plug-in reference.
                                    return d ? d->plugin : nullptr;
                                  });
}

void HOST_API AdmDialogShow(AdmDialogRef dialog, HostBoolean show) {
  GateVoid(kAdmDialogSuite, "AdmDialogShow", RenderArgs(dialog, show), [&] {
    DevHost& host = DevHost::Current();
    // Any nonzero show counts as visible.
    if (ModelDialog* d = host.LiveDialog(dialog, "AdmDialogShow"))
      host.dialogs.SetVisible(*d, show != 0);
  });
}

HostBoolean HOST_API AdmDialogIsVisible(AdmDialogRef dialog) {
  return GateValue<HostBoolean>(
      kAdmDialogSuite, "AdmDialogIsVisible", RenderArgs(dialog),
      [&]() -> HostBoolean {
        ModelDialog* d =
            DevHost::Current().LiveDialog(dialog, "AdmDialogIsVisible");
        // A visible dialog answers host.trueAnswer rather than a fixed 1, so the host's chosen
        // value for true reaches the plug-in; any other case answers 0.
        return d && d->visible ? DevHost::Current().trueAnswer : 0;
      });
}

void HOST_API AdmDialogSetBoundsRect(AdmDialogRef dialog,
                                     const HostRect* bounds) {
  GateVoid(kAdmDialogSuite, "AdmDialogSetBoundsRect",
           RenderArgs(dialog, bounds), [&] {
             DevHost& host = DevHost::Current();
             ModelDialog* d = host.LiveDialog(dialog, "AdmDialogSetBoundsRect");
             // A null bounds pointer is ignored, and the dialog keeps the bounds it had.
             if (d && bounds) host.dialogs.SetBounds(*d, *bounds);
           });
}

void HOST_API AdmDialogGetBoundsRect(AdmDialogRef dialog, HostRect* bounds) {
  GateVoid(
      kAdmDialogSuite, "AdmDialogGetBoundsRect", RenderArgs(dialog),
      [&] {
        ModelDialog* d =
            DevHost::Current().LiveDialog(dialog, "AdmDialogGetBoundsRect");
        // Without a live dialog or an output pointer nothing is written, and the work answers
        // false.
        if (!d || !bounds) return false;
        *bounds = d->bounds;
        return true;
      },
      bounds);
}

AdmItemRef HOST_API AdmDialogGetItem(AdmDialogRef dialog, int32_t itemId) {
  return GateValue<AdmItemRef>(
      kAdmDialogSuite, "AdmDialogGetItem", RenderArgs(dialog, itemId),
      [&]() -> AdmItemRef {
        ModelDialog* d =
            DevHost::Current().LiveDialog(dialog, "AdmDialogGetItem");
        // The model item's address serves as the AdmItemRef; the item suite's calls look it up
        // again through LiveItem.
        return d ? reinterpret_cast<AdmItemRef>(d->Item(itemId)) : nullptr;
      });
}

// The null entry used for the table's reserved slot.
constexpr HostReservedProc kNoReservedProc = nullptr;

}  // namespace

// The slots are positional, with each {} left unanswered; adding or dropping one entry moves every
// later function into another slot.
const AdmDialogSuite kDevHostAdmDialogSuite = {
    AdmDialogCreate,
    AdmDialogModal,
    kNoReservedProc,
    AdmDialogDestroy,
    {},
    AdmDialogSetDestroyProc,
    {},
    AdmDialogGetUserData,
    {},
    AdmDialogGetPluginRef,
    {},
    AdmDialogShow,
    AdmDialogIsVisible,
    {},
    AdmDialogSetBoundsRect,
    AdmDialogGetBoundsRect,
    {},
    AdmDialogGetItem,
};
