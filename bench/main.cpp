// The plug-in's own cost: every case through PluginMain beside a baseline
// that makes the same host calls directly, the host's tracing off for both.
// Before a case is timed, both sides run once with tracing on and must make
// the same calls; a baseline that drifts from the plug-in stops the case.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>

#include "bench/cases.h"
#include "bench/host_cases.h"
#include "bench/table.h"

namespace {

void RunCase(benchmark::State& state, const Case* c, bool plugin) {
  auto fixture = std::make_unique<Fixture>(QUASO_PLUGIN_PATH);
  Fixture& f = *fixture;
  if (!f.ok()) {
    state.SkipWithError(f.error().c_str());
    return;
  }
  if (!c->prepare(f, c->pairs)) {
    state.SkipWithError("the case's state could not be reached");
    return;
  }
  std::string difference =
      FirstDifference(CallsOf(f.host, [&] { c->plugin(f); }),
                      CallsOf(f.host, [&] { c->baseline(f); }));
  if (difference.empty() && !f.host.violations().empty())
    difference = f.host.violations().front();
  if (!difference.empty()) {
    state.SkipWithError(
        ("baseline is not the plug-in's calls: " + difference).c_str());
    return;
  }
  f.host.trace().Clear();
  f.host.set_tracing(false);
  void (*step)(Fixture&) = plugin ? c->plugin : c->baseline;
  for (auto _ : state) step(f);
  f.host.set_tracing(true);
}

std::string Name(const char* id, const char* side) {
  return std::string(id) + "/" + side;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Case> cases = MessageCases();
  for (const Case& c : ReporterCases()) cases.push_back(c);

  Table ratios{"The plug-in beside its baseline (the same host calls alone)",
               "plug-in",
               "baseline",
               1.10,
               {}};
  for (const Case& c : cases) {
    for (bool plugin : {true, false}) {
      benchmark::RegisterBenchmark(
          Name(c.id, plugin ? "plugin" : "baseline").c_str(), RunCase, &c,
          plugin)
          ->Unit(benchmark::kNanosecond);
    }
    ratios.rows.push_back(
        {c.title, Name(c.id, "plugin"), Name(c.id, "baseline"), c.message});
  }

  Table host{"The development host: what tracing and checking every call costs",
             "tracing on",
             "tracing off",
             0,
             {}};
  for (bool tracing : {true, false})
    benchmark::RegisterBenchmark(
        Name("standard_run", tracing ? "traced" : "untraced").c_str(),
        StandardRun, QUASO_PLUGIN_PATH, tracing)
        ->Unit(benchmark::kMicrosecond);
  host.rows.push_back({"start-up to shut-down", "standard_run/traced",
                       "standard_run/untraced", false});

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  TableReporter table({ratios, host});
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  return table.errors().empty() ? 0 : 1;
}
