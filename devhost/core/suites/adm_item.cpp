// "ADM Item Suite": dialog items, answered from the dialog-manager model.
#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

void HOST_API AdmItemSetNotifyProc(AdmItemRef item, AdmNotifyProc proc) {
  GateVoid(kAdmItemSuite, "AdmItemSetNotifyProc",
           RenderArgs(item, reinterpret_cast<const void*>(proc)), [&] {
             // Only a live item takes the procedure; LiveItem checks the reference and is told the
             // call's name.
             if (ModelItem* i =
                     DevHost::Current().LiveItem(item, "AdmItemSetNotifyProc"))
               i->notify = proc;
           });
}

void HOST_API AdmItemDefaultNotify(AdmItemRef item, AdmNotifierRef notifier) {
  GateVoid(kAdmItemSuite, "AdmItemDefaultNotify", RenderArgs(item, notifier),
           [&] {
             // The model does the default handling with the item alone; the notifier argument is
             // rendered among the arguments but not passed on.
             if (ModelItem* i =
                     DevHost::Current().LiveItem(item, "AdmItemDefaultNotify"))
               DevHost::Current().dialogs.DefaultNotify(*i);
           });
}

void HOST_API AdmItemSetText(AdmItemRef item, const char* text) {
  GateVoid(kAdmItemSuite, "AdmItemSetText", RenderArgs(item, text), [&] {
    DevHost& host = DevHost::Current();
    // The text goes to the model's SetText as given, null included.
    if (ModelItem* i = host.LiveItem(item, "AdmItemSetText"))
      host.dialogs.SetText(*i, text);
  });
}

}  // namespace

// Positional table: the {} and nullptr slots stay unanswered around the three functions.
const AdmItemSuite kDevHostAdmItemSuite = {
    {}, AdmItemSetNotifyProc, nullptr, AdmItemDefaultNotify, {}, AdmItemSetText,
};
