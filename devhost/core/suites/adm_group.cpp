// "ADM Dialog Group Suite": dock groups, kept in the dialog-manager model.
#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

void HOST_API AdmGroupGetInfo(AdmDialogRef dialog, const char** groupName,
                              int32_t* positionCode) {
  GateVoid(
      kAdmDialogGroupSuite, "AdmGroupGetInfo", RenderArgs(dialog),
      [&] {
        // LiveDialog is given the call's name along with the reference.
        ModelDialog* d =
            DevHost::Current().LiveDialog(dialog, "AdmGroupGetInfo");
        // For an unknown dialog, neither output is written.
        if (!d) return false;
        // The name stays the model's: valid until the dialog changes group.
        if (groupName) *groupName = d->group.c_str();
        // Each output is optional and is filled on its own, so either may be null.
        if (positionCode) *positionCode = d->dockCode;
        return true;
      },
      groupName, positionCode);
}

void HOST_API AdmGroupSetInfo(AdmDialogRef dialog, const char* groupName,
                              int32_t positionCode) {
  GateVoid(kAdmDialogGroupSuite, "AdmGroupSetInfo",
           RenderArgs(dialog, groupName, positionCode), [&] {
             ModelDialog* d =
                 DevHost::Current().LiveDialog(dialog, "AdmGroupSetInfo");
             if (!d) return;
             // A null group name is stored as an empty name, not refused; the model's SetGroup
             // takes the position code with it.
             DevHost::Current().dialogs.SetGroup(*d, groupName ? groupName : "",
                                                 positionCode);
           });
}

}  // namespace

// The first slot is null, then GetInfo and SetInfo in that order.
const AdmDialogGroupSuite kDevHostAdmDialogGroupSuite = {
    nullptr, AdmGroupGetInfo, AdmGroupSetInfo};
