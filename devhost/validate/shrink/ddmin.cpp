#include "devhost/validate/shrink/ddmin.h"

#include <algorithm>

std::vector<Candidate> SplitCandidate(const Candidate& c, size_t n) {
  std::vector<Candidate> chunks;
  size_t from = 0;
  for (size_t i = 0; i < n; ++i) {
    size_t to = from + (c.size() - from) / (n - i);
    chunks.emplace_back(c.begin() + static_cast<long>(from),
                        c.begin() + static_cast<long>(to));
    from = to;
  }
  return chunks;
}

namespace {

Candidate Without(const Candidate& c, const Candidate& chunk) {
  Candidate rest;
  std::set_difference(c.begin(), c.end(), chunk.begin(), chunk.end(),
                      std::back_inserter(rest));
  return rest;
}

// The oracle behind a memory of what it answered: a round asks only what
// it has not asked, up to the first candidate known to show it.
class Remembering {
 public:
  Remembering(const FirstShowing& oracle, const Answers& known)
      : oracle_(oracle), answers_(known) {}

  size_t First(const std::vector<Candidate>& tries) {
    std::vector<size_t> ask;
    size_t known = tries.size();
    for (size_t i = 0; i < tries.size() && known == tries.size(); ++i) {
      auto it = answers_.find(tries[i]);
      if (it == answers_.end())
        ask.push_back(i);
      else if (it->second)
        known = i;
    }
    if (ask.empty()) return known;
    std::vector<Candidate> asked;
    for (size_t i : ask) asked.push_back(tries[i]);
    size_t first = oracle_(asked);
    for (size_t k = 0; k < ask.size() && k <= first; ++k)
      answers_[tries[ask[k]]] = k == first;
    return first < ask.size() ? ask[first] : known;
  }

 private:
  const FirstShowing& oracle_;
  Answers answers_;
};

}  // namespace

Candidate Ddmin(const Candidate& all, const FirstShowing& oracle,
                const Answers& known) {
  Remembering remembering(oracle, known);
  Candidate c = all;
  size_t n = 2;
  while (!c.empty()) {
    n = std::min(n, c.size());
    std::vector<Candidate> chunks = SplitCandidate(c, n);
    std::vector<Candidate> tries;
    // With two chunks each is the other's complement; with one, only
    // nothing at all is left to try.
    if (n > 1) tries = chunks;
    size_t subsets = tries.size();
    if (n != 2)
      for (const Candidate& chunk : chunks) tries.push_back(Without(c, chunk));
    size_t first = remembering.First(tries);
    if (first < tries.size()) {
      c = tries[first];
      n = first < subsets ? 2 : std::max<size_t>(n - 1, 2);
      continue;
    }
    if (n >= c.size()) break;
    n = std::min(n * 2, c.size());
  }
  return c;
}
