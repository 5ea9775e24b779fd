/*
 * Picks the finding a reproducer is shrunk to keep and tests each candidate's replay for it.
 * Findings are compared by Key only, so their text may differ from one replay to the next.
 */
#include "devhost/validate/shrink/shrink_target.h"

#include <algorithm>

#include "devhost/validate/shrink/shrink_legality.h"

bool ChooseTarget(const CandidateOutcome& whole, const ReproducerScript& script,
                  const std::vector<std::string>& seen, ShrinkTarget* target) {
  if (whole.facts.empty()) return false;
  *target = ShrinkTarget{};
  // When every key was seen before, fact keeps the 0 from the reset; with keys A and B and seen
  // {A}, fact becomes 1.
  for (size_t i = 0; i < whole.facts.size(); ++i)
    if (std::find(seen.begin(), seen.end(), whole.facts[i].Key()) ==
        seen.end()) {
      target->fact = i;
      break;
    }
  target->key = whole.facts[target->fact].Key();
  // A legal session's finding stays one a legal host meets.
  target->legalOnly =
      whole.hostile.empty() && HostileSteps(script.steps).empty();
  return true;
}

bool ShowsTarget(const CandidateOutcome& outcome, const ShrinkTarget& target) {
  // Under legalOnly, a hostile candidate fails even when it shows the key.
  if (target.legalOnly && !outcome.hostile.empty()) return false;
  return std::any_of(
      outcome.facts.begin(), outcome.facts.end(),
      [&](const ShrinkFact& f) { return f.Key() == target.key; });
}
