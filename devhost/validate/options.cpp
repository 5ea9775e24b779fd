#include "devhost/validate/options.h"

#include <stdlib.h>
#include <time.h>

namespace {

bool Integer(const char* text, long long low, long long high, long long* out) {
  char* end = nullptr;
  long long value = strtoll(text, &end, 10);
  if (!*text || *end || value < low || value > high) return false;
  *out = value;
  return true;
}

}  // namespace

const char* ValidateUsage() {
  return "usage: quaso-devhost validate [--list] [--only NAME]... [--seed N]\n"
         "         [--strictness 1..10] [--json FILE] [--timeout SECONDS]\n"
         "         [--session N] [--hostile] [--reproducers DIR] PLUGIN\n"
         "Runs the interface's tests on PLUGIN, each in a process of its own;\n"
         "prints a table (test, status, time, reason) and exits 0 only when\n"
         "nothing failed, crashed or timed out. --strictness (default 5) sets\n"
         "how far the long tests go; --timeout (default 30) limits each test;\n"
         "--session N runs only that session of the tests given with --only\n"
         "and prints its host calls as they happen. The default run takes "
         "only\n"
         "what a host that follows the interface may do; --hostile (and\n"
         "strictness 9 and above) adds what only a hostile host does, and "
         "each\n"
         "finding says which kind of session found it. --list prints the\n"
         "table. --reproducers DIR writes each failing session as a script.\n";
}

bool ParseValidateOptions(int argc, char** argv, ValidateOptions* out,
                          std::string* error) {
  bool seedGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 < argc) return argv[++i];
      *error = arg + " needs " + what;
      return nullptr;
    };
    // The option's value as a whole number within [low, high].
    auto integer = [&](const char* what, long long low, long long high,
                       long long* number) {
      const char* text = value(what);
      if (!text) return false;
      if (Integer(text, low, high, number)) return true;
      *error = arg + " needs " + what + ", not \"" + text + "\"";
      return false;
    };
    long long number = 0;
    if (arg == "--list") {
      out->list = true;
    } else if (arg == "--only") {
      const char* name = value("a test name (see --list)");
      if (!name) return false;
      out->only.push_back(name);
    } else if (arg == "--seed") {
      if (!integer("a whole number from 0", 0, INT64_MAX, &number))
        return false;
      out->seed = static_cast<uint64_t>(number);
      seedGiven = true;
    } else if (arg == "--strictness") {
      if (!integer("a level from 1 to 10", 1, 10, &number)) return false;
      out->strictness = static_cast<int>(number);
    } else if (arg == "--json") {
      const char* file = value("a file name");
      if (!file) return false;
      out->json = file;
    } else if (arg == "--timeout") {
      const char* text = value("a number of seconds");
      if (!text) return false;
      char* end = nullptr;
      double seconds = strtod(text, &end);
      if (!*text || *end || !(seconds > 0) || seconds > 86400) {
        *error = "--timeout needs seconds above 0, not \"" + std::string(text) +
                 "\"";
        return false;
      }
      out->timeoutSeconds = seconds;
    } else if (arg == "--session") {
      if (!integer("a session number from 1", 1, 1000000000, &number))
        return false;
      out->session = static_cast<long>(number);
    } else if (arg == "--hostile") {
      out->hostile = true;
    } else if (arg == "--reproducers") {
      const char* dir = value("a folder");
      if (!dir) return false;
      out->reproducers = dir;
    } else if (arg == "--child") {
      const char* name = value("a test name");
      if (!name) return false;
      out->child = name;
    } else if (arg == "--after") {
      if (!integer("a session number", 0, 1000000000, &number)) return false;
      out->after = static_cast<long>(number);
    } else if (arg == "--progress") {
      const char* file = value("a file name");
      if (!file) return false;
      out->progress = file;
    } else if (!arg.empty() && arg[0] == '-') {
      *error = "unknown option " + arg;
      return false;
    } else if (!out->plugin.empty()) {
      *error = "more than one plug-in given (\"" + out->plugin + "\", \"" +
               arg + "\"); validate one at a time";
      return false;
    } else {
      out->plugin = arg;
    }
  }
  if (out->plugin.empty() && !out->list) {
    *error = "no plug-in given; pass the path of the library to validate";
    return false;
  }
  if (out->strictness >= 9) out->hostile = true;
  if (!seedGiven) out->seed = static_cast<uint64_t>(time(nullptr)) % 1000000;
  return true;
}
