// The floating palette: created when the application has started, placed
// and docked from the preferences, which it updates when destroyed.
#pragma once

#include "host/message.h"
#include "plugin/shell/compiler.h"

HostError AddStartupNotifier(HostMessage* message);
// Once in a session, kept out of the message path.
PLUGIN_COLD HostError OnNotify(HostMessage* message);
HostError CreatePalette(HostMessage* message);
HostError HOST_API PaletteInitProc(AdmDialogRef dialog);
void HOST_API PaletteDestroyProc(AdmDialogRef dialog);
void DestroyPalette();
