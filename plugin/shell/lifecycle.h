// Handlers of the plug-in's life: start-up, shut-down, unload, reload, About.
#pragma once

#include "host/message.h"
#include "plugin/shell/compiler.h"

// Each runs a few times in a session at most: cold and out of line, so the
// path of every other message stays short and falls through.
PLUGIN_COLD HostError OnStartup(HostMessage* message);
PLUGIN_COLD HostError OnShutdown(HostMessage* message);
PLUGIN_COLD HostError OnUnload(HostMessage* message);
PLUGIN_COLD HostError OnReload(HostMessage* message);
PLUGIN_COLD HostError OnAbout(HostMessage* message);
