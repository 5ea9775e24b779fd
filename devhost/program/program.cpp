/*
 * Parses the command line into Options, checks every script and the templates file before any
 * plug-in code runs, then runs the host once per script, or once for a person when none is given.
 * ParseOptions fills in defaults that depend on each other: the preferences file goes beside the
 * plug-in, and the snapshot folder goes beside the preferences or the plug-in. RunOnce builds a
 * fresh DevHost, loads preferences and string lists into it, and loads the plug-in through a
 * PluginSession. It then drives the plug-in with a ScriptRunner or with the window for a person,
 * and saves preferences at the end. With several scripts, RunProgram combines their exit codes
 * into one.
 */
#include "devhost/program/program.h"

#include <stdint.h>
#include <stdlib.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "devhost/core/guarded_heap.h"
#include "devhost/core/host.h"
#include "devhost/formats/templates_file.h"
#include "devhost/plugin_file/plugin_check.h"
#include "devhost/plugin_file/session.h"
#include "devhost/script/runner.h"
#include "devhost/script/script.h"
#include "devhost/script/steps.h"
#include "devhost/ui/headless_ui.h"
#ifdef _WIN32
#include "devhost/ui/win32/win32_ui.h"
#endif

namespace {

#ifdef _WIN32
// Only a picture needs what Wine draws late: the rest of a script is judged
// on the host's state, as the validator's sessions are, and waits for none.
bool TakesPictures(const std::vector<ScriptStep>& steps) {
  // Answers true as soon as one step's row is marked as needing windows, such as a snapshot step.
  // The answer switches the window layer's pauses on or off for the whole script, not step by
  // step.
  for (const ScriptStep& step : steps)
    if (step.row && step.row->needsWindows) return true;
  return false;
}
#endif

// A file name only. ParseOptions puts it in the plug-in's folder when neither --preferences nor
// --no-preferences is given.
constexpr char kDefaultPreferences[] = "quaso-devhost-preferences.txt";
// Exit 1 means a script's checks failed or the preferences could not be saved. Exit 2 means
// something the person wrote was wrong. In a run of several scripts, 2 replaces any code found
// before it.
constexpr int kExitChecksFailed = 1;
constexpr int kExitUsage = 2;

// printTrace starts true and only --quiet clears it. keepPreferences starts true and only
// --no-preferences clears it. After parsing, an empty preferences string means the preferences
// stay in memory. lists maps a list ID to its file, and a repeated ID keeps the later file.
struct Options {
  bool printTrace = true;
  bool liveTrace = false;
  bool cycleLibrary = false;
  bool skipWindowSteps = false;
  bool pageHeap = false;
  bool watch = false;
  bool keepPreferences = true;
  std::string path;
  std::string preferences;
  std::vector<std::string> scripts;
  std::string templates;
  std::string snapshots;
  std::map<int32_t, std::string> lists;
};

// "ID=FILE" with a whole decimal ID.
bool ParseListArgument(const std::string& arg, int32_t* id, std::string* file) {
  // The checks reject a missing '=', an empty ID such as "=x" and an empty file such as "16050=".
  size_t equals = arg.find('=');
  if (equals == 0 || equals == std::string::npos || equals + 1 == arg.size())
    return false;
  char* end = nullptr;
  // strtoll must stop exactly at the '=', so "12a=f" and "abc=f" fail: for "abc=f" end stays at
  // the start while equals is 3. The range check rejects values that fit a long long but not an
  // int32_t, such as "3000000000=f".
  long long value = strtoll(arg.c_str(), &end, 10);
  if (end != arg.c_str() + equals || value < INT32_MIN || value > INT32_MAX)
    return false;
  *id = static_cast<int32_t>(value);
  *file = arg.substr(equals + 1);
  return true;
}

// Keeps the trailing separator so that a file name can be appended directly. "a/b/p.aip" gives
// "a/b/", "C:\x\p.aip" gives "C:\x\", and a bare "p.aip" gives an empty string, so the appended
// name is relative to the current folder.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// One message serves both cases: CLI11 rejecting --list itself, and a value that ParseListArgument
// rejects.
constexpr char kListNeeds[] =
    "--list needs ID=FILE, for example --list 16050=messages.txt";

// Binds each option to a field of Options, or to lists and plugins, which ParseOptions checks
// afterwards. --script, --list and PLUGIN collect every occurrence, while every other option keeps
// its last value. allow_extras leaves unknown words in remaining(), so ParseOptions can name them
// itself instead of CLI11 failing.
void Define(CLI::App& app, Options* o, std::vector<std::string>* lists,
            std::vector<std::string>* plugins) {
  app.description(
      "Loads PLUGIN and runs it as the application does. With --script FILE\n"
      "it runs that session and checks its expectations; without, it opens\n"
      "the host window for a person (Windows build).\n"
      "\"quaso-devhost validate --help\" tells of the validator.");
  // As before CLI11: an option given again takes the later value.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // CLI11 on Windows would read "/path" as an option; paths come that way
  // under Wine and from other tools.
  app.allow_windows_style_options(false);
  app.add_option("--script", o->scripts,
                 "run the session in FILE (docs/session-scripts.md); given "
                 "again, each script runs in a fresh host, one after another "
                 "in this one process")
      ->type_name("FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->allow_extra_args(false);
  app.add_option("--snapshots", o->snapshots,
                 "where snapshot steps write (default: beside the "
                 "preferences)")
      ->type_name("DIR");
  app.add_flag("--trace", o->liveTrace,
               "print each host call as it happens (interactive)");
  app.add_flag("--watch", o->watch,
               "reload the plug-in when its file changes (interactive)");
  app.add_flag_callback(
      "--quiet", [o] { o->printTrace = false; },
      "print the steps without the host calls");
  app.add_flag("--unload-between", o->cycleLibrary,
               "unload and load the library again between steps while it "
               "holds no access reference");
  app.add_flag("--page-heap", o->pageHeap,
               "Windows build: each block the plug-in is given ends against "
               "an inaccessible page and freed ones are made inaccessible, "
               "so a write past its end or after its free is stopped where "
               "it happens");
  app.add_flag("--skip-window-steps", o->skipWindowSteps,
               "on a build without windows (native), count the steps that "
               "need them (snapshot) as skipped instead of failed");
  app.add_option("--preferences", o->preferences,
                 "keep the host's preferences in FILE (default: "
                 "quaso-devhost-preferences.txt beside PLUGIN)")
      ->type_name("FILE");
  app.add_flag_callback(
      "--no-preferences", [o] { o->keepPreferences = false; },
      "keep them in memory only");
  app.add_option("--list", *lists,
                 "string list ID from FILE, one entry a line (repeatable)")
      ->type_name("ID=FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->allow_extra_args(false);
  app.add_option("--templates", o->templates,
                 "dialog templates for a plug-in without resources (the "
                 "native build), as \"template\" lines")
      ->type_name("FILE");
  // Collected as a list, so that ParseOptions can name both files when two plug-ins are given.
  app.add_option("PLUGIN", *plugins, "the plug-in (.aip, or the native .so)")
      ->type_name("")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.allow_extras();
}

// Reads the options; returns -1 to go on, or the exit code.
int ParseOptions(int argc, char** argv, Options* o) {
  std::vector<std::string> lists, plugins;
  CLI::App app("", "quaso-devhost");
  Define(app, o, &lists, &plugins);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    // CLI11 names the option first: "--script: 1 required FILE missing".
    std::string what = e.what();
    // The name is the text before the first ':'. With no ':', find gives npos and the whole
    // message becomes the name; that fails both tests below and falls through to the full message
    // with help.
    std::string name = what.substr(0, what.find(':'));
    if (name == "--list")
      std::cerr << "quaso-devhost: " << kListNeeds << "\n";
    else if (name.rfind("--", 0) == 0 &&
             what.find(" missing") != std::string::npos)
      std::cerr << "quaso-devhost: " << name << " needs a value\n";
    else
      std::cerr << "quaso-devhost: " << what << "\n" << app.help();
    return kExitUsage;
  }
  // Only the first unknown word is reported, because the loop returns on its first pass.
  for (const std::string& extra : app.remaining()) {
    std::cerr << "quaso-devhost: unknown option " << extra << "\n"
              << app.help();
    return kExitUsage;
  }
  for (const std::string& list : lists) {
    int32_t id = 0;
    std::string file;
    if (!ParseListArgument(list, &id, &file)) {
      std::cerr << "quaso-devhost: " << kListNeeds << ", not \"" << list
                << "\"\n";
      return kExitUsage;
    }
    // A later --list with the same ID replaces the earlier file.
    o->lists[id] = file;
  }
  // Both plugins[0] and plugins[1] exist here, since size is above 1.
  if (plugins.size() > 1) {
    std::cerr << "quaso-devhost: more than one plug-in given (\"" << plugins[0]
              << "\", \"" << plugins[1]
              << "\"); the host loads one at a time\n";
    return kExitUsage;
  }
  if (plugins.empty()) {
    std::cerr << "quaso-devhost: no plug-in given; pass the path of the "
                 "plug-in (.aip, or the native .so)\n";
    return kExitUsage;
  }
  // set_pages is asked only when --page-heap was given. If it cannot turn pages on, that is a
  // usage error, raised before any plug-in code runs.
  if (o->pageHeap && !GuardedHeap::Get().set_pages(true)) {
    std::cerr << "quaso-devhost: " << GuardedHeap::kPagesUnavailable << "\n";
    return kExitUsage;
  }
#ifdef _WIN32
  if (o->skipWindowSteps) {
    std::cerr << "quaso-devhost: --skip-window-steps does nothing on the "
                 "Windows build, which has windows; leave it out here\n";
    return kExitUsage;
  }
#endif
  o->path = plugins[0];
  // Example: plug-in "build/p.aip" with no preference options gives preferences "build/" plus the
  // default name, and snapshots "build/snapshots". With --no-preferences, an explicit
  // --preferences is dropped too, and the snapshots go to "build/snapshots" taken from the
  // plug-in's folder.
  if (o->keepPreferences && o->preferences.empty())
    o->preferences = DirectoryOf(o->path) + kDefaultPreferences;
  if (!o->keepPreferences) o->preferences.clear();
  if (o->snapshots.empty())
    o->snapshots =
        DirectoryOf(o->preferences.empty() ? o->path : o->preferences) +
        "snapshots";
  return -1;
}

// One run of the host: the plug-in loaded into a fresh host, then the
// script run (or, without one, the host window for a person). Returns the
// exit code.
int RunOnce(const Options& o, const std::vector<ScriptStep>* script,
            const std::vector<NumberedTemplate>& templates, std::ostream& out) {
  std::string error;
  DevHost host;
  // Preferences are loaded before the plug-in, so its first calls see the stored values. A missing
  // file is not an error: existed only changes the message.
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
  // givenLists tells the script's list steps that, for these IDs, the command line's file wins.
  for (const auto& [id, file] : o.lists) {
    if (!host.lists.Load(id, file, &error)) {
      std::cerr << "quaso-devhost: " << error << "\n";
      return kExitUsage;
    }
    runnerOptions.givenLists.insert(id);
    out << "string list " << id << " from \"" << file << "\"\n";
  }

#ifdef _WIN32
  // The fault's enum value doubles as the exit code, so each kind of bad plug-in file exits with
  // its own code.
  PluginFault fault = CheckPluginFile(o.path, &error);
  if (fault != PluginFault::kNone) {
    std::cerr << "quaso-devhost: " << error << "\n";
    return static_cast<int>(fault);
  }
#endif
  PluginSession session(host, o.path);
#ifdef _WIN32
  // A person's host loads a copy: the build can replace the file meanwhile.
  if (!script) session.set_copyFolder(Win32Ui::CopyFolder());
#endif
  // A load failure also exits with a PluginFault value, not with 1 or 2.
  if (!session.Load()) {
    std::cerr << "quaso-devhost: " << session.error() << "\n";
    return static_cast<int>(PluginFault::kLoadFailed);
  }
  out << "loaded " << o.path << ", entry point "
      << session.properties().entryPoint << "\n";

#ifdef _WIN32
  Win32Ui ui(host, session, out);
  // set_pauses is called only for a script, with true just when some step takes pictures.
  if (script) ui.set_pauses(TakesPictures(*script));
#else
  HeadlessUi ui(host, session);
#endif
  ui.Loaded();
  bool passed = true;
  std::vector<std::string> snapshots;
  // Without a script, only the Windows build does anything here. RunProgram refuses to reach this
  // point in the native build when no --script is given.
  if (!script) {
#ifdef _WIN32
    ui.RunForPerson(o.liveTrace, o.cycleLibrary, o.watch);
#endif
  } else {
    runnerOptions.printTrace = o.printTrace;
    runnerOptions.snapshotDir = o.snapshots;
    runnerOptions.cycleLibrary = o.cycleLibrary;
    runnerOptions.skipWindowSteps = o.skipWindowSteps;
    ScriptRunner runner(host, session, ui, out, runnerOptions);
    // The templates are added before Run, so a dialog made during the first steps can find them.
    host.dialogs.AddMissingTemplates(templates);
    passed = runner.Run(*script);
    snapshots = runner.snapshots();
  }
  // Preferences are saved even when checks failed. A failed save returns 1, whatever the script's
  // result was.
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

}  // namespace

int RunProgram(int argc, char** argv) {
  Options o;
  // ParseOptions answers -1 to go on, so any code of 0 or more, including 0 after help, ends the
  // program here.
  int exit = ParseOptions(argc, argv, &o);
  if (exit >= 0) return exit;
  std::ostream& out = std::cout;

  // Everything the person wrote is checked before the plug-in runs.
  std::vector<std::vector<ScriptStep>> scripts(o.scripts.size());
  std::vector<NumberedTemplate> templates;
  std::string error;
  // Every script and the templates file are parsed before any host is built, so a mistake in the
  // last script stops the run before the first plug-in call.
  for (size_t i = 0; i < o.scripts.size(); ++i)
    if (!LoadScript(o.scripts[i], &scripts[i], &error)) {
      std::cerr << "quaso-devhost: " << error << "\n";
      return kExitUsage;
    }
  if (!o.templates.empty() &&
      !LoadTemplatesFile(o.templates, &templates, &error)) {
    std::cerr << "quaso-devhost: " << error << "\n";
    return kExitUsage;
  }
#ifndef _WIN32
  if (o.scripts.empty()) {
    std::cerr << "quaso-devhost: this build has no windows; give a session "
                 "with --script FILE (sessions/standard.txt)\n";
    return kExitUsage;
  }
#endif
  // With no script or with one script, the run prints no "=== script" framing lines.
  if (scripts.empty()) return RunOnce(o, nullptr, templates, out);
  if (scripts.size() == 1) return RunOnce(o, &scripts[0], templates, out);
  // Several: each in a fresh host; the program's answer is the worst one.
  int worst = 0, failed = 0;
  for (size_t i = 0; i < scripts.size(); ++i) {
    out << "=== script " << o.scripts[i] << "\n" << std::flush;
    int code = RunOnce(o, &scripts[i], templates, out);
    out << "=== script " << o.scripts[i] << " ended " << code << "\n"
        << std::flush;
    failed += code != 0;
    // The first failing code is kept unless a later one is a usage error. Example: codes 1, 3, 2
    // give 1, then keep 1, then 2; codes 3, 1 give 3.
    if (code != 0 && (worst == 0 || code == kExitUsage)) worst = code;
  }
  out << scripts.size() << " scripts, " << failed << " failed\n";
  return worst;
}
