// What the OK item of the plug-in's modal dialogs does when pressed.
#pragma once

#include "host/types.h"

// The OK item of the About and Error dialogs: the default reaction ends the
// dialog.
void HOST_API OkNotifyProc(AdmItemRef item, AdmNotifierRef notifier);
