#include "devhost/program/program.h"

#include <stdint.h>
#include <stdlib.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "devhost/core/host.h"
#include "devhost/formats/templates_file.h"
#include "devhost/plugin_file/plugin_check.h"
#include "devhost/plugin_file/session.h"
#include "devhost/script/runner.h"
#include "devhost/script/script.h"
#include "devhost/ui/headless_ui.h"
#ifdef _WIN32
#include "devhost/ui/win32/win32_ui.h"
#endif

namespace {

constexpr char kDefaultPreferences[] = "quaso-devhost-preferences.txt";
constexpr int kExitChecksFailed = 1;
constexpr int kExitUsage = 2;

struct Options {
  bool printTrace = true;
  bool liveTrace = false;
  bool cycleLibrary = false;
  bool watch = false;
  bool keepPreferences = true;
  std::string path;
  std::string preferences;
  std::string script;
  std::string templates;
  std::string snapshots;
  std::map<int32_t, std::string> lists;
};

constexpr char kUsage[] =
    "usage: quaso-devhost [options] PLUGIN\n"
    "Loads PLUGIN and runs it as the application does. With --script FILE\n"
    "it runs that session and checks its expectations; without, it opens\n"
    "the host window for a person (Windows build).\n"
    "  --script FILE        run the session in FILE "
    "(docs/session-scripts.md)\n"
    "  --snapshots DIR      where snapshot steps write (default: beside "
    "the script's preferences)\n"
    "  --trace              print each host call as it happens (interactive)\n"
    "  --watch              reload the plug-in when its file changes "
    "(interactive)\n"
    "  --quiet              print the steps without the host calls\n"
    "  --unload-between     unload and load the library again between "
    "steps\n"
    "                       while it holds no access reference\n"
    "  --preferences FILE   keep the host's preferences in FILE (default: "
    "quaso-devhost-preferences.txt beside PLUGIN)\n"
    "  --no-preferences     keep them in memory only\n"
    "  --list ID=FILE       string list ID from FILE, one entry a line\n"
    "  --templates FILE     dialog templates for a plug-in without resources\n"
    "                       (the native build), as \"template\" lines\n";

// "ID=FILE" with a whole decimal ID.
bool ParseListArgument(const std::string& arg, int32_t* id, std::string* file) {
  size_t equals = arg.find('=');
  if (equals == 0 || equals == std::string::npos || equals + 1 == arg.size())
    return false;
  char* end = nullptr;
  long long value = strtoll(arg.c_str(), &end, 10);
  if (end != arg.c_str() + equals || value < INT32_MIN || value > INT32_MAX)
    return false;
  *id = static_cast<int32_t>(value);
  *file = arg.substr(equals + 1);
  return true;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Reads the options; returns -1 to go on, or the exit code.
int ParseOptions(int argc, char** argv, Options* o) {
  auto value = [&](int& i, const char* name, std::string* out) {
    if (i + 1 == argc) {
      std::cerr << "quaso-devhost: " << name << " needs a value\n";
      return false;
    }
    *out = argv[++i];
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--quiet") {
      o->printTrace = false;
    } else if (arg == "--trace") {
      o->liveTrace = true;
    } else if (arg == "--watch") {
      o->watch = true;
    } else if (arg == "--unload-between") {
      o->cycleLibrary = true;
    } else if (arg == "--no-preferences") {
      o->keepPreferences = false;
    } else if (arg == "--preferences") {
      if (!value(i, "--preferences", &o->preferences)) return kExitUsage;
    } else if (arg == "--script") {
      if (!value(i, "--script", &o->script)) return kExitUsage;
    } else if (arg == "--templates") {
      if (!value(i, "--templates", &o->templates)) return kExitUsage;
    } else if (arg == "--snapshots") {
      if (!value(i, "--snapshots", &o->snapshots)) return kExitUsage;
    } else if (arg == "--list") {
      int32_t id = 0;
      std::string file;
      if (i + 1 == argc || !ParseListArgument(argv[i + 1], &id, &file)) {
        std::cerr << "quaso-devhost: --list needs ID=FILE, for example "
                     "--list 16050=messages.txt\n";
        return kExitUsage;
      }
      o->lists[id] = file;
      ++i;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::cerr << "quaso-devhost: unknown option " << arg << "\n" << kUsage;
      return kExitUsage;
    } else {
      o->path = arg;
    }
  }
  if (o->path.empty()) {
    std::cerr << "quaso-devhost: no plug-in given; pass the path of the "
                 "plug-in (.aip, or the native .so)\n";
    return kExitUsage;
  }
  if (o->keepPreferences && o->preferences.empty())
    o->preferences = DirectoryOf(o->path) + kDefaultPreferences;
  if (!o->keepPreferences) o->preferences.clear();
  if (o->snapshots.empty())
    o->snapshots =
        DirectoryOf(o->preferences.empty() ? o->path : o->preferences) +
        "snapshots";
  return -1;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  Options o;
  int exit = ParseOptions(argc, argv, &o);
  if (exit >= 0) return exit;
  std::ostream& out = std::cout;

  // Everything the person wrote is checked before the plug-in runs.
  std::vector<ScriptStep> script;
  std::vector<NumberedTemplate> templates;
  std::string error;
  if ((!o.script.empty() && !LoadScript(o.script, &script, &error)) ||
      (!o.templates.empty() &&
       !LoadTemplatesFile(o.templates, &templates, &error))) {
    std::cerr << "quaso-devhost: " << error << "\n";
    return kExitUsage;
  }
#ifndef _WIN32
  if (o.script.empty()) {
    std::cerr << "quaso-devhost: this build has no windows; give a session "
                 "with --script FILE (sessions/standard.txt)\n";
    return kExitUsage;
  }
#endif

  DevHost host;
  if (!o.preferences.empty()) {
    bool existed = false;
    if (!host.preferences.Load(o.preferences, &error, &existed)) {
      std::cerr << "quaso-devhost: " << error << "\n";
      return kExitUsage;
    }
    out << "preferences " << (existed ? "from" : "start empty; kept in")
        << " \"" << o.preferences << "\"\n";
  }
  RunnerOptions runnerOptions;
  for (const auto& [id, file] : o.lists) {
    if (!host.lists.Load(id, file, &error)) {
      std::cerr << "quaso-devhost: " << error << "\n";
      return kExitUsage;
    }
    runnerOptions.givenLists.insert(id);
    out << "string list " << id << " from \"" << file << "\"\n";
  }

#ifdef _WIN32
  PluginFault fault = CheckPluginFile(o.path, &error);
  if (fault != PluginFault::kNone) {
    std::cerr << "quaso-devhost: " << error << "\n";
    return static_cast<int>(fault);
  }
#endif
  PluginSession session(host, o.path);
#ifdef _WIN32
  // A person's host loads a copy: the build can replace the file meanwhile.
  if (o.script.empty()) session.set_copyFolder(Win32Ui::CopyFolder());
#endif
  if (!session.Load()) {
    std::cerr << "quaso-devhost: " << session.error() << "\n";
    return static_cast<int>(PluginFault::kLoadFailed);
  }
  out << "loaded " << o.path << ", entry point "
      << session.properties().entryPoint << "\n";

#ifdef _WIN32
  Win32Ui ui(host, session, out);
#else
  HeadlessUi ui(host, session);
#endif
  ui.Loaded();
  bool passed = true;
  std::vector<std::string> snapshots;
  if (o.script.empty()) {
#ifdef _WIN32
    ui.RunForPerson(o.liveTrace, o.cycleLibrary, o.watch);
#endif
  } else {
    runnerOptions.printTrace = o.printTrace;
    runnerOptions.snapshotDir = o.snapshots;
    runnerOptions.cycleLibrary = o.cycleLibrary;
    ScriptRunner runner(host, session, ui, out, runnerOptions);
    host.dialogs.AddMissingTemplates(templates);
    passed = runner.Run(script);
    snapshots = runner.snapshots();
  }
  if (!o.preferences.empty()) {
    if (!host.preferences.Save(o.preferences, &error)) {
      std::cerr << "quaso-devhost: " << error << "\n";
      return kExitChecksFailed;
    }
    out << "preferences saved in \"" << o.preferences << "\"\n";
  }
  if (!snapshots.empty()) {
    out << "snapshots:";
    for (const std::string& file : snapshots) out << " " << file;
    out << "\n";
  }
  return passed ? 0 : kExitChecksFailed;
}
