// The map of what a run reached, as the JSON report holds it.
#pragma once

#include <nlohmann/json.hpp>

#include "devhost/validate/coverage/coverage.h"

nlohmann::ordered_json CoverageJson(const Coverage& coverage);
