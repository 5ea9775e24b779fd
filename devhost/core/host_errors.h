// Codes this host answers with when it refuses a call: the interface names
// them (host/names.h); the models and the suites both answer them.
#pragma once

#include "host/names.h"
