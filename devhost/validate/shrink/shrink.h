// --shrink: each reproducer a test kept cut down to a shortest script that
// still shows its finding (kind and subject; a crash or a hang in the same
// message), written beside it as NAME.shrunk.txt (the session name's file
// form). Candidates are replayed in children, many to a child, so that neither
// a crash nor a hang of one takes the validator down.
#pragma once

#include "devhost/validate/options.h"
#include "devhost/validate/reports/report.h"

// Fills result->shrunk; does nothing without --shrink.
void ShrinkReproducers(const ValidateOptions& options, TestResult* result);

// Where the shrunk script of `reproducer` goes.
std::string ShrunkPath(const std::string& reproducer);
