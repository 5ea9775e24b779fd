// Delta debugging: cuts a sequence down to a part that still shows what it
// showed, from which no single element can go (1-minimal). Chunks go first,
// then ever smaller ones, down to single elements.
#pragma once

#include <stddef.h>

#include <functional>
#include <map>
#include <vector>

// A part of the sequence: indices into it, ascending.
using Candidate = std::vector<size_t>;

// Tries `candidates` in order and answers the index of the first that shows
// it, or candidates.size() when none does. A whole round comes in one call,
// so that one process can replay all of it.
using FirstShowing =
    std::function<size_t(const std::vector<Candidate>& candidates)>;

// Whether each candidate asked so far showed it.
using Answers = std::map<Candidate, bool>;

// From `all`, which shows it, the part ddmin keeps. A candidate already
// answered, in `known` or by the oracle, is never asked again: given the
// answers an earlier run got before it stopped, ddmin goes on where that
// run stopped, to the same end.
Candidate Ddmin(const Candidate& all, const FirstShowing& oracle,
                const Answers& known = {});

// `c` in `n` chunks of near-equal size, in order.
std::vector<Candidate> SplitCandidate(const Candidate& c, size_t n);
