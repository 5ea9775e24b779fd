// The suites every message other than "SP Access" holds, in the plug-in's
// order, acquired and released by name as the plug-in does.
#pragma once

#include "host/suites.h"

void AcquireAll(const SpBasicSuite* basic);
void ReleaseAll(const SpBasicSuite* basic);
