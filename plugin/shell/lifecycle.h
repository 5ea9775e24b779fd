// Handlers of the plug-in's life: start-up, shut-down, unload, reload, About.
#pragma once

#include "host/message.h"

// Each runs a few times in a session at most: cold and out of line, so the
// path of every other message stays short and falls through.
__attribute__((cold, noinline)) HostError OnStartup(HostMessage* message);
__attribute__((cold, noinline)) HostError OnShutdown(HostMessage* message);
__attribute__((cold, noinline)) HostError OnUnload(HostMessage* message);
__attribute__((cold, noinline)) HostError OnReload(HostMessage* message);
__attribute__((cold, noinline)) HostError OnAbout(HostMessage* message);
