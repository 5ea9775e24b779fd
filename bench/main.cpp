// The plug-in's own cost: every case through PluginMain beside a baseline
// that makes the same host calls directly, the host's tracing off for both.
// Before a case is timed, both sides run once with tracing on and must make
// the same calls; a baseline that drifts from the plug-in stops the case.
//
//   plugin_bench [--rounds=N] [--filter=REGEX] [--quick]
//   plugin_bench --instructions[=N] [--filter=REGEX]   (under callgrind)
//
// Every round measures every case again, with a new fixture, in an order
// that turns by one case a round; each case's ratio is the median of its
// rounds, shown with the lowest and highest. --quick makes one short round
// that only proves the baselines still match the plug-in. --instructions
// runs N iterations of each side with callgrind's collection on, dumps the
// counts of each as "case/side/N" and prints "case ID TITLE" lines;
// bench/instructions.py reads both.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <valgrind/callgrind.h>

#include <iostream>
#include <memory>
#include <regex>
#include <string>

#include "bench/cases.h"
#include "bench/host_cases.h"
#include "bench/measure.h"
#include "bench/table.h"

namespace {

constexpr double kMessageGoal = 1.08;
constexpr double kReportGoal = 1.05;

// The timing loop of one side. The sends of an iteration are written out,
// each with a call site of its own, on both sides alike: "AI Go" sent twice
// from one call site in a loop of its own measured the plug-in's side 1.3 to
// 1.4 times its baseline, against 1.07 written out, the host's show and hide
// paths taking turns behind a single call site.
template <typename Send>
void Loop(int64_t iterations, Fixture& f, const Case& c, Send send) {
  void (*tidy)(Fixture&) = c.tidy;
  if (c.sends == 2) {
    for (int64_t i = 0; i < iterations; ++i) {
      send();
      send();
      if (tidy) tidy(f);
    }
  } else {
    for (int64_t i = 0; i < iterations; ++i) {
      send();
      if (tidy) tidy(f);
    }
  }
}

// Both sides enter their code through one indirect call per message from
// the loop, with three arguments: the plug-in's entry point, as a host calls
// it, and the baseline's function. A helper between the loop and the entry
// point would be paid by the plug-in's side alone.
Batch SideOf(Fixture& f, const Case& c, bool plugin) {
  const char* caller = f.caller();
  const char* selector = f.selector();
  if (plugin) {
    PluginMainProc entry = f.entry();
    HostMessage* message = f.message();
    return [&f, &c, entry, caller, selector, message](int64_t n) {
      Loop(n, f, c, [=] { entry(caller, selector, message); });
    };
  }
  BaselineProc baseline = c.baseline;
  const BaselineHost* host = &f.baseline;
  return [&f, &c, baseline, host, caller, selector](int64_t n) {
    Loop(n, f, c, [=] { baseline(host, caller, selector); });
  };
}

// The module `code` lies in; null when it lies in none.
const void* ModuleOf(const void* code) {
  Dl_info info;
  return dladdr(code, &info) ? info.dli_fbase : nullptr;
}

// Empty when the baseline runs from a shared object of its own, as the
// plug-in does; a call into the host from the program's own code is the
// cheaper one, and the difference would be charged to the plug-in.
std::string PlacementError(const Case& c, PluginMainProc entry) {
  const void* baseline = ModuleOf(reinterpret_cast<const void*>(c.baseline));
  const void* program = ModuleOf(reinterpret_cast<const void*>(&ModuleOf));
  const void* plugin = ModuleOf(reinterpret_cast<const void*>(entry));
  if (!baseline || !plugin) return "no module found for the baseline";
  if (baseline == program)
    return "the baseline lies in the program itself; it belongs in the "
           "baselines' shared object, as the plug-in is one";
  if (baseline == plugin) return "the baseline lies in the plug-in";
  return "";
}

// A started plug-in in the case's state, both sides checked to make the
// same host calls, the host's tracing off; null with `error` otherwise.
std::unique_ptr<Fixture> Ready(const Case& c, std::string* error) {
  auto f = std::make_unique<Fixture>(QUASO_PLUGIN_PATH);
  if (!f->ok()) {
    *error = f->error();
    return nullptr;
  }
  if (c.sends != 1 && c.sends != 2) {
    *error = "a case sends its message once or twice";
    return nullptr;
  }
  *error = PlacementError(c, f->entry());
  if (!error->empty()) return nullptr;
  f->SetTexts(c.caller, c.selector);
  if (!c.prepare(*f, c.pairs)) {
    *error = "the case's state could not be reached";
    return nullptr;
  }
  Batch plugin = SideOf(*f, c, true);
  Batch baseline = SideOf(*f, c, false);
  std::string difference =
      FirstDifference(CallsOf(f->host, [&] { plugin(1); }),
                      CallsOf(f->host, [&] { baseline(1); }));
  if (difference.empty() && !f->host.violations().empty())
    difference = f->host.violations().front();
  if (!difference.empty()) {
    *error = "baseline is not the plug-in's calls: " + difference;
    return nullptr;
  }
  f->host.trace().Clear();
  f->host.set_tracing(false);
  return f;
}

struct Options {
  int rounds = 5;
  std::string filter;
  bool quick = false;
  int64_t instructions = 0;  // iterations a side under callgrind; 0: time
};

bool Parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (strncmp(a, "--rounds=", 9) == 0) {
      o->rounds = atoi(a + 9);
      if (o->rounds < 1) return false;
    } else if (strncmp(a, "--filter=", 9) == 0) {
      o->filter = a + 9;
    } else if (strcmp(a, "--quick") == 0) {
      o->quick = true;
    } else if (strcmp(a, "--instructions") == 0) {
      o->instructions = 1000;
    } else if (strncmp(a, "--instructions=", 15) == 0) {
      o->instructions = atoll(a + 15);
      if (o->instructions < 1) return false;
    } else {
      return false;
    }
  }
  return true;
}

void Count(Batch& side, int64_t iterations, const std::string& name) {
  side(iterations / 10 + 1);  // caches and predictors warm, as when timed
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  side(iterations);
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, &options)) {
    fprintf(stderr,
            "usage: plugin_bench [--rounds=N] [--filter=REGEX] [--quick] "
            "[--instructions[=N]]\n");
    return 2;
  }
  std::regex filter(options.filter.empty() ? "." : options.filter);

  std::vector<Case> cases = MessageCases();
  for (const Case& c : ReporterCases()) cases.push_back(c);
  std::vector<const Case*> chosen;
  for (const Case& c : cases)
    if (std::regex_search(c.id, filter)) chosen.push_back(&c);
  bool hostRun = std::regex_search("standard_run", filter);

  if (options.instructions) {
    if (!RUNNING_ON_VALGRIND)
      fprintf(stderr, "plugin_bench: not under callgrind; nothing counted\n");
    int failed = 0;
    for (const Case* c : chosen) {
      printf("case %s %s\n", c->id, c->title);
      std::string error;
      std::unique_ptr<Fixture> f = Ready(*c, &error);
      if (!f) {
        fprintf(stderr, "ERROR %s: %s\n", c->id, error.c_str());
        ++failed;
        continue;
      }
      for (bool plugin : {true, false}) {
        Batch side = SideOf(*f, *c, plugin);
        Count(side, options.instructions,
              std::string(c->id) + (plugin ? "/plugin/" : "/baseline/") +
                  std::to_string(options.instructions));
      }
    }
    return failed ? 1 : 0;
  }

  Timing timing;
  if (options.quick) {
    options.rounds = 1;
    timing.batchNs = 1000;
    timing.budgetNs = 0;
    timing.minPairs = 1;
  }

  Table ratios{"The plug-in beside its baseline (the same host calls alone)",
               "plug-in",
               "baseline",
               {}};
  for (const Case* c : chosen)
    ratios.rows.push_back(
        {c->title, c->message ? kMessageGoal : kReportGoal, {}, ""});
  Table host{"The development host: what tracing and checking every call costs",
             "tracing on",
             "tracing off",
             {}};
  if (hostRun) host.rows.push_back({"start-up to shut-down", 0, {}, ""});

  size_t steps = chosen.size() + (hostRun ? 1 : 0);
  for (int round = 0; round < options.rounds; ++round) {
    for (size_t k = 0; k < steps; ++k) {
      size_t i = (k + static_cast<size_t>(round)) % steps;
      if (i == chosen.size()) {
        TableRow& row = host.rows[0];
        if (!row.error.empty()) continue;
        StandardRuns runs(QUASO_PLUGIN_PATH);
        row.error = runs.error();
        if (!row.error.empty()) continue;
        row.rounds.push_back(Compare([&](int64_t n) { runs.Run(n, true); },
                                     [&](int64_t n) { runs.Run(n, false); },
                                     timing));
        std::string left = runs.Leftovers();
        if (!left.empty())
          row.error = "the runs left the host unbalanced: " + left;
        continue;
      }
      TableRow& row = ratios.rows[i];
      if (!row.error.empty()) continue;
      std::unique_ptr<Fixture> f = Ready(*chosen[i], &row.error);
      if (!f) continue;
      row.rounds.push_back(Compare(SideOf(*f, *chosen[i], true),
                                   SideOf(*f, *chosen[i], false), timing));
    }
    fprintf(stderr, ".");
    fflush(stderr);
  }
  fprintf(stderr, "\n");

  printf(
      "%d round%s, each case in batches of about %.0f us taking turns "
      "with its baseline\n\n",
      options.rounds, options.rounds == 1 ? "" : "s", timing.batchNs / 1000);
  bool ok = true;
  if (!ratios.rows.empty()) ok = PrintTable(std::cout, ratios) && ok;
  if (hostRun) ok = PrintTable(std::cout, host) && ok;
  return ok ? 0 : 1;
}
