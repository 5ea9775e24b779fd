// The error reporter walking its message list to the last pair, which
// holds the code, then showing the Error dialog.
#include "bench/baselines/baselines.h"
#include "bench/baselines/suite_holds.h"
#include "host/names.h"

namespace {

// The list the walk reads and the Error dialog's template, by resource number.
constexpr int32_t kMessageList = 16050;
constexpr int32_t kErrorTemplate = 16051;

// The host calls the dialog's procedures back with nothing but the dialog.
const BaselineHost* gHost = nullptr;

// Hands each notification of the OK item to the host's default handling.
void HOST_API OkNotify(AdmItemRef item, AdmNotifierRef notifier) {
  gHost->admItem->AdmItemDefaultNotify(item, notifier);
}

// The host calls this during AdmDialogModal. It gives item 1 the notify procedure and fills items
// 2 and 3 with the message and code from the record passed as user data.
HostError HOST_API ErrorDialogInit(AdmDialogRef dialog) {
  const AdmDialogSuite* d = gHost->admDialog;
  const AdmItemSuite* items = gHost->admItem;
  items->AdmItemSetNotifyProc(d->AdmDialogGetItem(dialog, 1), OkNotify);
  auto* record =
      static_cast<const ReportWalk::Record*>(d->AdmDialogGetUserData(dialog));
  items->AdmItemSetText(d->AdmDialogGetItem(dialog, 2), record->message);
  items->AdmItemSetText(d->AdmDialogGetItem(dialog, 3), record->code);
  return 0;
}

}  // namespace

void ReportBaseline(const BaselineHost* h, const char* caller, const char*) {
  // Set before the modal dialog runs, since its procedures are called back with nothing but the
  // dialog.
  gHost = h;
  const ReportWalk& walk = *h->walk;
  const SpBasicSuite* b = h->basic;
  b->SpIsEqual(caller, kCallerSpAccess);
  // The suites stay held from here to ReleaseAll, across the alert, the walk and the dialog.
  AcquireAll(b);
  h->admBasic->AdmShowAlert(walk.alert.c_str());
  char buffer[256];
  // Reads odd entries only: with pairs = 2 the loop reads entries 1 and 3, and entry 4 is read
  // after it.
  for (int32_t entry = 1; entry < 2 * walk.pairs; entry += 2) {
    h->admBasic->AdmGetListString(h->plugin, kMessageList,
                                  static_cast<int16_t>(entry), buffer, 255);
    // decimals is indexed by entry number, so it must have at least 2 * pairs - 1 elements; only
    // non-empty texts are converted.
    const std::string& decimal = walk.decimals[entry];
    if (!decimal.empty()) {
      float real = 0;
      h->aiUser->AiTextToReal(
          reinterpret_cast<const unsigned char*>(decimal.data()), &real);
    }
  }
  char message[256];
  h->admBasic->AdmGetListString(h->plugin, kMessageList,
                                static_cast<int16_t>(2 * walk.pairs), message,
                                256);
  h->admDialog->AdmDialogModal(h->plugin, "Error Dialog", kErrorTemplate, 0,
                               ErrorDialogInit,
                               const_cast<ReportWalk::Record*>(&walk.record));
  ReleaseAll(b);
}
