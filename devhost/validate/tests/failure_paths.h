// Where a failure leads a plug-in: the calls of a faulted session that the
// session without the fault never made, found by lining up the two.
#pragma once

#include <stddef.h>

#include <vector>

#include "devhost/validate/session/standard_session.h"

// Of the calls at `indices`, the index of the first of each operation.
std::vector<size_t> FirstOfEach(const std::vector<HostCall>& calls,
                                const std::vector<size_t>& indices);

// The calls of `faulted` after its call `fault` that a longest common
// subsequence of operations with `clean` leaves over, by index: what the
// failure of that call led to.
std::vector<size_t> CallsLedTo(const std::vector<HostCall>& clean,
                               const std::vector<HostCall>& faulted,
                               size_t fault);
