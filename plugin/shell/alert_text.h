// The alert for a suite the host would not give: built by hand, so the
// library needs no formatted print from the C runtime.
#pragma once

#include <stdint.h>

#include "host/types.h"

inline constexpr int kAlertTextSize = 256;

// Writes "Error: <code>, suite: <suite>, version: <version>!" into `alert`,
// cut to kAlertTextSize - 1 characters and always terminated.
void FormatSuiteAlert(char (&alert)[kAlertTextSize], HostError code,
                      const char* suite, int32_t version);
