/*
 * Hands each press of the OK item to the dialog manager's default reaction.
 */
#include "plugin/dialogs/ok_button.h"

#include "host/suites.h"
#include "plugin/shell/suite_table.h"

void HOST_API OkNotifyProc(AdmItemRef item, AdmNotifierRef notifier) {
  sAdmItem->AdmItemDefaultNotify(item, notifier);
}
