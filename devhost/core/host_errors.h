// Codes this host answers with when it refuses a call: the interface names
// them (host/names.h); the models and the suites both answer them.
#pragma once

#include "host/names.h"

// This host alone: what PluginSession::Send answers, sending nothing, while
// no library is loaded.
inline constexpr HostError kHostErrNotLoaded = 0x214E4C64;  // '!NLd'
