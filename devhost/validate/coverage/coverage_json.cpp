/*
 * Writes a Coverage as ordered JSON: each tally as nested objects of counts, acquired as one flat
 * object, and acquired_unused as the list Unused gives.
 */
#include "devhost/validate/coverage/coverage_json.h"

namespace {

nlohmann::ordered_json TallyJson(const Tally& tally) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [name, counts] : tally) {
    nlohmann::ordered_json inner = nlohmann::ordered_json::object();
    for (const auto& [sub, count] : counts) inner[sub] = count;
    out[name] = inner;
  }
  return out;
}

}  // namespace

nlohmann::ordered_json CoverageJson(const Coverage& coverage) {
  nlohmann::ordered_json acquired = nlohmann::ordered_json::object();
  for (const auto& [suite, count] : coverage.acquired) acquired[suite] = count;
  // Keys come out in std::map's sorted order, since ordered_json keeps the order they were
  // inserted in.
  return {{"messages", TallyJson(coverage.messages)},
          {"suite_calls", TallyJson(coverage.calls)},
          {"host_actions", TallyJson(coverage.actions)},
          {"failed_calls", TallyJson(coverage.failed)},
          {"acquired", acquired},
          {"acquired_unused", coverage.Unused()}};
}
