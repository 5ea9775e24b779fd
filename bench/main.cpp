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

// The plug-in's side of one iteration, or the baseline's, outside the
// timing loop.
void Iteration(Fixture& f, const Case& c, bool plugin) {
  for (int i = 0; i < c.sends; ++i) {
    if (plugin)
      f.Send();
    else
      c.baseline(f, f.caller(), f.selector());
  }
  if (c.tidy) c.tidy(f);
}

// The timing loop of one side. The sends of an iteration are written out,
// each with a call site of its own, on both sides alike: "AI Go" sent twice
// from one call site in a loop of its own measured the plug-in's side 1.3 to
// 1.4 times its baseline, against 1.07 written out, the host's show and hide
// paths taking turns behind a single call site.
template <typename Send>
void Loop(benchmark::State& state, Fixture& f, const Case& c, Send send) {
  void (*tidy)(Fixture&) = c.tidy;
  if (c.sends == 2) {
    for (auto _ : state) {
      send();
      send();
      if (tidy) tidy(f);
    }
  } else {
    for (auto _ : state) {
      send();
      if (tidy) tidy(f);
    }
  }
}

// Both sides enter their code through one indirect call per message from
// the loop, with three arguments: the plug-in's entry point, as a host calls
// it, and the baseline's function. A helper between the loop and the entry
// point would be paid by the plug-in's side alone.
void Time(benchmark::State& state, Fixture& f, const Case& c, bool plugin) {
  const char* caller = f.caller();
  const char* selector = f.selector();
  if (plugin) {
    PluginMainProc entry = f.entry();
    HostMessage* message = f.message();
    Loop(state, f, c, [=] { entry(caller, selector, message); });
  } else {
    auto baseline = c.baseline;
    Fixture* fixture = &f;
    Loop(state, f, c, [=] { baseline(*fixture, caller, selector); });
  }
}

void RunCase(benchmark::State& state, const Case* c, bool plugin) {
  auto fixture = std::make_unique<Fixture>(QUASO_PLUGIN_PATH);
  Fixture& f = *fixture;
  if (!f.ok()) {
    state.SkipWithError(f.error().c_str());
    return;
  }
  if (c->sends != 1 && c->sends != 2) {
    state.SkipWithError("a case sends its message once or twice");
    return;
  }
  f.SetTexts(c->caller, c->selector);
  if (!c->prepare(f, c->pairs)) {
    state.SkipWithError("the case's state could not be reached");
    return;
  }
  std::string difference =
      FirstDifference(CallsOf(f.host, [&] { Iteration(f, *c, true); }),
                      CallsOf(f.host, [&] { Iteration(f, *c, false); }));
  if (difference.empty() && !f.host.violations().empty())
    difference = f.host.violations().front();
  if (!difference.empty()) {
    state.SkipWithError(
        ("baseline is not the plug-in's calls: " + difference).c_str());
    return;
  }
  f.host.trace().Clear();
  f.host.set_tracing(false);
  Time(state, f, *c, plugin);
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
