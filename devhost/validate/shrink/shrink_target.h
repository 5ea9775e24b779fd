// What a reproducer is shrunk to keep, chosen from the replay of the whole
// script: the first finding no earlier reproducer of the test showed (else
// its first), and whether it is a legal session's, whose candidates must
// stay legal. The validator and the replay child choose alike.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "devhost/validate/shrink/shrink_batch.h"
#include "devhost/validate/shrink/shrink_script.h"

struct ShrinkTarget {
  size_t fact = 0;  // into the whole script's facts
  std::string key;  // its Key()
  // A candidate that takes a hostile action shows nothing.
  bool legalOnly = false;
};

// False when the whole script's replay showed nothing.
bool ChooseTarget(const CandidateOutcome& whole, const ReproducerScript& script,
                  const std::vector<std::string>& seen, ShrinkTarget* target);

// Whether a candidate's replay showed the target.
bool ShowsTarget(const CandidateOutcome& outcome, const ShrinkTarget& target);
