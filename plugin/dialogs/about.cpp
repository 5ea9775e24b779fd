/*
 * Runs the plug-in's modal About dialog: ShowAboutDialog asks the dialog manager for it, and
 * AboutDialogInitProc, run as the dialog opens, hooks the OK item to OkNotifyProc so that pressing
 * it ends the dialog.
 */
#include "plugin/dialogs/about.h"

#include "host/names.h"
#include "plugin/dialogs/ok_button.h"
#include "plugin/shell/suite_table.h"

namespace {

constexpr int32_t kAboutDialogTemplateId = 16050;
constexpr char kAboutDialogName[] = "About Dialog";
constexpr int32_t kOkItem = 1;

}  // namespace

int32_t ShowAboutDialog(HostMessage* message) {
  // Without both suites the dialog could not be hooked, so nothing shows and the result is 0.
  if (!sAdmDialog || !sAdmItem) return 0;
  return sAdmDialog->AdmDialogModal(message->pluginRef, kAboutDialogName,
                                    kAboutDialogTemplateId, kAdmStyleModal,
                                    AboutDialogInitProc, nullptr);
}

HostError HOST_API AboutDialogInitProc(AdmDialogRef dialog) {
  sAdmItem->AdmItemSetNotifyProc(sAdmDialog->AdmDialogGetItem(dialog, kOkItem),
                                 OkNotifyProc);
  return 0;
}
