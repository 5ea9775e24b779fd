/*
 * Reads the validate command line into ValidateOptions with CLI11. Define declares every option;
 * those that need a number or a range land as text in Texts. After parsing, ReadNumbers,
 * ReadTimes, ReadSessions and CheckTogether turn them into values and check them in that order,
 * and the first error stops the rest. The order matters, because the default budget and the
 * hostile rule both hang on strictness. Errors are worded from Needs, what each option must be,
 * rather than left as CLI11 writes them.
 */
#include "devhost/validate/options.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>

#include "devhost/core/guarded_heap.h"

namespace {

// What each option's value must be, for the messages; CLI11 takes every
// value as text and the checks below give the errors a person can act on.
const std::map<std::string, std::string>& Needs() {
  // Keyed by the option's long name. IntegerOption looks names up with at(), so a name missing
  // here would throw std::out_of_range instead of giving a message.
  static const std::map<std::string, std::string> needs = {
      {"--only", "a test name (see --list)"},
      {"--seed", "a whole number from 0"},
      {"--strictness", "a level from 1 to 10"},
      {"--json", "a file name"},
      {"--junit", "a file name"},
      {"--html", "a file name"},
      {"--timeout", "a number of seconds"},
      {"--hang-timeout", "a number of seconds"},
      {"--session",
       "a session's name (like fault_sweep/once/SpAcquireSuite#2/-108) or its "
       "number from 1"},
      {"--reproducers", "a folder"},
      {"--jobs", "a number of processes from 1 to 64"},
      {"--baseline", "a file of known findings"},
      {"--write-baseline", "a file name"},
      {"--child", "a test name"},
      {"--after", "a session number"},
      {"--part", "K/N, a part from 0 to N-1"},
      {"--progress", "a file name"},
      {"--job", "TEST|K/N|AFTER|FILE"}};
  return needs;
}

// Holds option values as text so the Read functions can check them. positionals takes every PLUGIN
// given, so CheckTogether can name a second one.
struct Texts {
  std::string seed, strictness, timeout, hang, session, after, jobs, part;
  std::vector<std::string> positionals;
};

// What the run writes besides its table.
void DefineReports(CLI::App& app, ValidateOptions* out) {
  app.add_option("--json", out->json, "write the report as JSON to FILE")
      ->type_name("FILE");
  app.add_option("--junit", out->junit,
                 "write the report as JUnit XML to FILE: a test case a test")
      ->type_name("FILE");
  app.add_option("--html", out->html,
                 "write the report as one HTML page to FILE, for a browser: "
                 "the settings, the tests, the findings with their "
                 "reproducers, the map of what the run reached")
      ->type_name("FILE");
  app.add_flag("--coverage", out->coverage,
               "after the summary, print what each test reached: messages "
               "and their answers, suite functions called, host actions, "
               "calls failed on purpose, suites acquired and never called");
}

// The child's side of the run, not for people: the empty group hides them.
void DefineChild(CLI::App& app, ValidateOptions* out, Texts* texts) {
  // These are parsed like any other option; the empty group only keeps them out of the help.
  app.add_option("--child", out->child)->group("");
  app.add_option("--progress", out->progress)->group("");
  app.add_option("--after", texts->after)->group("");
  app.add_option("--part", texts->part)->group("");
  // Each --job takes one value and they all add up, so a plug-in path after one is not taken as
  // another job.
  app.add_option("--job", out->childJobs)
      ->group("")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->allow_extra_args(false);
  app.add_flag("--gate", out->gate)->group("");
}

void Define(CLI::App& app, ValidateOptions* out, Texts* texts) {
  app.description(
      "Runs the interface's tests on PLUGIN, each in a process of its own;\n"
      "prints a table (test, status, time, reason) and exits 0 only when\n"
      "nothing failed, crashed, hung or timed out.");
  // As before CLI11: an option given again takes the later value.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // CLI11 on Windows would read "/path" as an option; paths come that way
  // under Wine and from other tools.
  app.allow_windows_style_options(false);
  app.add_flag("--list", out->list, "print the tests and stop");
  // TakeAll replaces the TakeLast default, so each --only adds a test. Without
  // allow_extra_args(false), the plug-in path after it would be read as a test name.
  app.add_option("--only", out->only, "run this test (repeatable)")
      ->type_name("NAME")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->allow_extra_args(false);
  app.add_option("--seed", texts->seed,
                 "seed of the random parts (default: from the clock)")
      ->type_name("N");
  app.add_option("--strictness", texts->strictness,
                 "how far the long tests go, 1..10 (default 5)")
      ->type_name("LEVEL");
  DefineReports(app, out);
  app.add_flag("--in-process", out->inProcess,
               "with one --only: run the test in this process, for a "
               "debugger (nothing timed; a crash ends the validator)");
  app.add_option("--timeout", texts->timeout,
                 "time budget of each test in seconds, a safety net: running "
                 "out of it stops the test without a finding (default 60 "
                 "for each level of strictness, 300 at 5)")
      ->type_name("SECONDS");
  app.add_option("--hang-timeout", texts->hang,
                 "a message (or other call into the plug-in) that does not "
                 "come back within this many seconds hung: a finding, and "
                 "the test goes on in a fresh child (default 10, at most "
                 "half of --timeout)")
      ->type_name("SECONDS");
  app.add_option("--session", texts->session,
                 "run that session alone (by its name, as the reasons and "
                 "reproducers give it, or its number), printing its steps "
                 "and host calls as they happen")
      ->type_name("NAME");
  app.add_flag("--hostile", out->hostile,
               "besides what a host that follows the interface may do, what "
               "only a hostile host does; each finding says which (also "
               "from strictness 9; --list prints the table)");
  app.add_flag("--page-heap", out->pageHeap,
               "Windows build: each block the plug-in is given (its "
               "runtime's malloc too) ends against an inaccessible page and "
               "freed ones are made inaccessible, so an overrun or a use "
               "after free is stopped at the faulting instruction");
  app.add_option("--reproducers", out->reproducers,
                 "write each failing session as a session script into DIR")
      ->type_name("DIR");
  app.add_flag("--shrink", out->shrink,
               "with --reproducers: cut each reproducer down to a shortest "
               "script that still shows its finding, written beside it");
  app.add_option("-j,--jobs", texts->jobs,
                 "run up to N tests (and parts of long tests) side by side; "
                 "the findings are those of a serial run (default 1)")
      ->type_name("N");
  app.add_option("--baseline", out->baseline,
                 "findings FILE lists (TEST/KIND/SUBJECT, two spaces, why) "
                 "are known and fail nothing; a new one fails as ever")
      ->type_name("FILE");
  app.add_option("--write-baseline", out->writeBaseline,
                 "write every finding of the run to FILE, a baseline with a "
                 "reason for each to fill in")
      ->type_name("FILE");
  DefineChild(app, out, texts);
  // TakeAll keeps every positional, so two plug-ins reach CheckTogether instead of the later one
  // winning.
  app.add_option("PLUGIN", texts->positionals, "the library to validate")
      ->type_name("")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  // An unknown option does not throw; it lands in remaining(), which ParseValidateOptions reports
  // as "unknown option".
  app.allow_extras();
}

// Reads base 10 and needs the whole text: "12x" leaves end on 'x' and fails, "" fails though
// strtoll gives 0, and a value outside [low, high] fails.
bool Integer(const std::string& text, long long low, long long high,
             long long* out) {
  char* end = nullptr;
  long long value = strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end || value < low || value > high) return false;
  *out = value;
  return true;
}

// The option's text as a whole number within [low, high].
bool IntegerOption(const char* name, const std::string& text, long long low,
                   long long high, long long* number, std::string* error) {
  // For --jobs 0 the error reads: --jobs needs a number of processes from 1 to 64, not "0".
  if (Integer(text, low, high, number)) return true;
  *error = std::string(name) + " needs " + Needs().at(name) + ", not \"" +
           text + "\"";
  return false;
}

// The option's text as seconds above 0, a day at most.
bool Seconds(const char* name, const std::string& text, double* seconds,
             std::string* error) {
  char* end = nullptr;
  double value = strtod(text.c_str(), &end);
  // !(value > 0) turns away NaN as well as zero and negatives, since any comparison with NaN is
  // false; 86400 seconds is a day.
  if (text.empty() || *end || !(value > 0) || value > 86400) {
    *error = std::string(name) + " needs seconds above 0, not \"" + text + "\"";
    return false;
  }
  *seconds = value;
  return true;
}

// CLI11's own message names the option first ("--seed: 1 required ...").
std::string Explain(const CLI::ParseError& e) {
  // The name is all before the first colon. Only a message holding " missing" about an option in
  // Needs is reworded, to the form "--seed needs a whole number from 0"; any other passes through
  // as CLI11 wrote it.
  std::string what = e.what();
  std::string name = what.substr(0, what.find(':'));
  auto need = Needs().find(name);
  if (need != Needs().end() && what.find(" missing") != std::string::npos)
    return name + " needs " + need->second;
  return what;
}

// --seed and --strictness.
bool ReadNumbers(const CLI::App& app, const Texts& texts, ValidateOptions* out,
                 std::string* error) {
  long long number = 0;
  if (app.count("--seed")) {
    if (!IntegerOption("--seed", texts.seed, 0, INT64_MAX, &number, error))
      return false;
    out->seed = static_cast<uint64_t>(number);
  } else {
    // Without --seed the clock's seconds are taken modulo 1000000, giving a seed of at most six
    // digits that --seed can take back.
    out->seed = static_cast<uint64_t>(time(nullptr)) % 1000000;
  }
  // Without --strictness, out->strictness keeps the value the caller's ValidateOptions held.
  if (app.count("--strictness")) {
    if (!IntegerOption("--strictness", texts.strictness, 1, 10, &number, error))
      return false;
    out->strictness = static_cast<int>(number);
  }
  return true;
}

// --timeout, and --hang-timeout within it.
bool ReadTimes(const CLI::App& app, const Texts& texts, ValidateOptions* out,
               std::string* error) {
  if (app.count("--timeout") &&
      !Seconds("--timeout", texts.timeout, &out->timeoutSeconds, error))
    return false;
  // This runs after ReadNumbers because the default budget comes from the strictness just read.
  if (!app.count("--timeout"))
    out->timeoutSeconds = DefaultBudgetSeconds(out->strictness);
  if (app.count("--hang-timeout")) {
    if (!Seconds("--hang-timeout", texts.hang, &out->hangSeconds, error))
      return false;
    // The hang limit must be strictly shorter: --timeout 20 with --hang-timeout 20 is refused.
    if (out->hangSeconds >= out->timeoutSeconds) {
      // snprintf cuts the message at 159 characters.
      char words[160];
      snprintf(words, sizeof words,
               "--hang-timeout %g is not shorter than the test's budget "
               "(--timeout %g): no hang could be named; give a shorter one",
               out->hangSeconds, out->timeoutSeconds);
      *error = words;
      return false;
    }
  } else {
    // The default is kHangSeconds, but never more than half the budget; with --timeout 8 it is at
    // most 4.
    out->hangSeconds = std::min(kHangSeconds, out->timeoutSeconds / 2);
  }
  return true;
}

// Which sessions run, and how many side by side: --session, --after,
// --part and --jobs.
bool ReadSessions(const CLI::App& app, const Texts& texts, ValidateOptions* out,
                  std::string* error) {
  long long number = 0;
  if (app.count("--session")) {
    // A number stays a shorthand for the session of that number.
    bool digits =
        texts.session.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
      if (!IntegerOption("--session", texts.session, 1, 1000000000, &number,
                         error))
        return false;
      out->session = static_cast<long>(number);
    } else {
      out->sessionName = texts.session;
    }
  }
  if (app.count("--after")) {
    if (!IntegerOption("--after", texts.after, 0, 1000000000, &number, error))
      return false;
    out->after = static_cast<long>(number);
  }
  if (app.count("--part")) {
    long long part = 0, parts = 0;
    // "2/4" gives part 2 of 4. A missing slash, a part past 63, parts outside 1..64, or a part not
    // below parts ("4/4") is refused.
    size_t slash = texts.part.find('/');
    if (slash == std::string::npos ||
        !Integer(texts.part.substr(0, slash), 0, 63, &part) ||
        !Integer(texts.part.substr(slash + 1), 1, 64, &parts) ||
        part >= parts) {
      *error = "--part needs " + Needs().at("--part") + ", not \"" +
               texts.part + "\"";
      return false;
    }
    out->part = static_cast<int>(part);
    out->parts = static_cast<int>(parts);
  }
  if (app.count("--jobs")) {
    if (!IntegerOption("--jobs", texts.jobs, 1, 64, &number, error))
      return false;
    out->jobs = static_cast<int>(number);
  }
  return true;
}

// What the options ask only together, and the plug-in.
bool CheckTogether(const Texts& texts, ValidateOptions* out,
                   std::string* error) {
  if (out->shrink && out->reproducers.empty()) {
    *error = "--shrink cuts down reproducers: give --reproducers DIR too";
    return false;
  }
  // From strictness 9, hostile actions are on whether or not --hostile was given.
  if (out->strictness >= 9) out->hostile = true;
  // kPagesUnavailable becomes the error when GuardedHeap reports no guard pages.
  if (out->pageHeap && !GuardedHeap::PagesAvailable()) {
    *error = GuardedHeap::kPagesUnavailable;
    return false;
  }
  if (texts.positionals.size() > 1) {
    *error = "more than one plug-in given (\"" + texts.positionals[0] +
             "\", \"" + texts.positionals[1] + "\"); validate one at a time";
    return false;
  }
  // A plug-in given on the command line replaces any plugin out already held; with none given, it
  // stays as it was.
  if (!texts.positionals.empty()) out->plugin = texts.positionals[0];
  if (out->inProcess && out->only.size() != 1) {
    *error = "--in-process runs one test: name it with --only (see --list)";
    return false;
  }
  // Only --list goes without a plug-in; a help request has already returned before this.
  if (out->plugin.empty() && !out->list) {
    *error = "no plug-in given; pass the path of the library to validate";
    return false;
  }
  return true;
}

}  // namespace

// Builds the same parser over throwaway options only to render its help text.
std::string ValidateUsage() {
  ValidateOptions options;
  Texts texts;
  CLI::App app("", "quaso-devhost validate");
  Define(app, &options, &texts);
  return app.help();
}

bool ParseValidateOptions(int argc, char** argv, ValidateOptions* out,
                          std::string* error) {
  Texts texts;
  CLI::App app("", "quaso-devhost validate");
  Define(app, out, &texts);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out->help = true;
    return true;
  } catch (const CLI::ParseError& e) {
    *error = Explain(e);
    return false;
  }
  // The first leftover is reported, and the loop returns on it.
  for (const std::string& extra : app.remaining()) {
    *error = "unknown option " + extra;
    return false;
  }
  // && stops at the first failing step, leaving error as that step set it and out partly filled.
  return ReadNumbers(app, texts, out, error) &&
         ReadTimes(app, texts, out, error) &&
         ReadSessions(app, texts, out, error) &&
         CheckTogether(texts, out, error);
}
