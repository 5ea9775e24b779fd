// Codes this host answers with when it refuses a call. The models and the
// suites both answer them, so they sit below both.
#pragma once

#include "host/types.h"

inline constexpr HostError kHostErrSuiteNotFound = 0x21536E66;  // '!Snf'
inline constexpr HostError kHostErrBadParameter = 0x5061723F;   // 'Par?'
inline constexpr HostError kHostErrNotFound = 0x214E6F46;       // '!NoF'
