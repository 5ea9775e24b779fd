/*
 * Carries each action straight to the session, or to the dialog model through host_.CallBack, with
 * no windows in between.
 */
#include "devhost/ui/headless_ui.h"

#include "host/names.h"

HostError HeadlessUi::Launch() {
  HostError started = session_.Startup();
  HostError notified = session_.ApplicationStarted();
  // Both messages are sent even when start-up fails; a nonzero start-up code wins over the
  // notification's.
  return started ? started : notified;
}

bool HeadlessUi::Choose(MenuItem& item, HostError* result, std::string*) {
  *result = session_.Send(kCallerAiMenu, kSelectorAiGo, item.handle());
  return true;
}

void HeadlessUi::Press(ModelDialog& dialog, int32_t itemId) {
  host_.CallBack([&] { host_.dialogs.Press(dialog, itemId); });
}

void HeadlessUi::Move(ModelDialog& dialog, int32_t left, int32_t top) {
  HostRect& b = dialog.bounds;
  // Widened to 64 bits so the difference of far-apart edges cannot overflow. The size is kept and
  // only the corner moves: (10, 20, 110, 70) moved to (0, 0) gives (0, 0, 100, 50).
  int64_t width = int64_t{b.right} - b.left;
  int64_t height = int64_t{b.bottom} - b.top;
  b = {left, top, static_cast<int32_t>(left + width),
       static_cast<int32_t>(top + height)};
}

void HeadlessUi::Close(ModelDialog& dialog) {
  // A modal dialog is only marked dismissed, for the modal loop to end; a modeless one is
  // destroyed through the model.
  if (dialog.modal) {
    dialog.dismissed = true;
    return;
  }
  host_.CallBack([&] { host_.dialogs.Destroy(&dialog); });
}
