// The steps of the session language: each one's row and its handler.
#include <filesystem>
#include <system_error>

#include "devhost/core/code_names.h"
#include "devhost/core/failures.h"
#include "devhost/core/preferences.h"
#include "devhost/formats/file_path.h"
#include "devhost/formats/templates_file.h"
#include "devhost/script/step_context.h"
#include "host/names.h"

namespace {

// --- Words a form leaves open -------------------------------------------

bool SnapshotWords(const ScriptStep& step, std::string* why) {
  // The first two words are not looked at here. The step is accepted with exactly two words, or
  // with four when the third is "colours" and the fourth a number. Three words, or four with
  // another third word, fail.
  const auto& a = step.args;
  int32_t n = 0;
  if (a.size() == 2) return true;
  if (a.size() == 4 && a[2].text == "colours" && ParseNumber(a[3], &n))
    return true;
  *why = "a snapshot is: snapshot host|DIALOG FILE [colours N]";
  return false;
}

bool FailWords(const ScriptStep& step, std::string* why) {
  const auto& a = step.args;
  int32_t n = 0;
  // There are two forms: "fail OP every|N code CODE" with four words, and "fail OP from N code
  // CODE" with five. In both, N must be above 0, so "fail X 0 code 5" is refused. n only receives
  // parse results and is reused for the count and the code.
  bool nth = a.size() == 4 &&
             (a[1].text == "every" || (ParseNumber(a[1], &n) && n > 0));
  if (nth && a[2].text == "code" && ParseCode(a[3], &n)) return true;
  bool from = a.size() == 5 && a[1].text == "from" && ParseNumber(a[2], &n) &&
              n > 0 && a[3].text == "code" && ParseCode(a[4], &n);
  if (from) return true;
  *why =
      "a fault is: fail OPERATION every|N|from N code CODE (N from 1; CODE a "
      "name as kHostErrOutOfMemory, a quoted code or a number)";
  return false;
}

bool SendWords(const ScriptStep& step, std::string* why) {
  // The handle at byte 16: none, null, one of the plug-in's items or its
  // notifier, or another plug-in's.
  const auto& a = step.args;
  // extra counts the words after CALLER and SELECTOR. They may be none, one of four keywords, or
  // "item" with a name; "item" alone or "null X" fail.
  size_t extra = a.size() - 2;
  const std::string w = extra ? a[2].text : "";
  if (extra == 0 ||
      (extra == 1 && (w == "null" || w == "notifier" || w == "foreign-item" ||
                      w == "foreign-notifier")) ||
      (extra == 2 && w == "item"))
    return true;
  *why =
      "a message is: send CALLER SELECTOR [null|notifier|item ITEM|"
      "foreign-item|foreign-notifier]";
  return false;
}

bool QuirkWords(const ScriptStep& step, std::string* why) {
  const auto& a = step.args;
  int32_t n = 0;
  // The list form needs ENTRIES from 0 to 1000. n holds the last number parsed, so the range
  // applies to ENTRIES and the ID may be any number. Example: "quirk list 16050 2000 x" fails.
  if ((a[0].text == "fill" || a[0].text == "true") && a.size() == 2 &&
      ParseNumber(a[1], &n))
    return true;
  if (a[0].text == "list" && a.size() == 4 && ParseNumber(a[1], &n) &&
      ParseNumber(a[2], &n) && n >= 0 && n <= 1000)
    return true;
  if (a[0].text == "every-list" && a.size() == 1) return true;
  *why =
      "a quirk is: quirk fill BYTE, quirk true VALUE, quirk list ID "
      "ENTRIES TEXT or quirk every-list";
  return false;
}

// The parsed template is discarded: this function only decides whether the words form a valid
// template.
bool TemplateWords(const ScriptStep& step, std::string* why) {
  NumberedTemplate read;
  return ParseTemplateWords(step.args, &read, why);
}

// --- Handlers -------------------------------------------------------------

bool NoLaunch(StepContext& c, const ScriptStep& step, std::string* why) {
  // The runner has seen it already: it opened the host without launching.
  if (&step == &c.steps->front()) return true;
  *why = step.verb + " must be the first step";
  // This is reached by any no-launch step that is not the very object at the front of the step
  // list. The check is by address, so an identical step later in the script still fails.
  return false;
}

bool Startup(StepContext& c, const ScriptStep&, std::string*) {
  // The plug-in's answer is kept in c.now->result. MenusChanged comes after Startup so that items
  // registered during start-up are drawn, and running is set whatever the answer was.
  c.now->result = c.session.Startup();
  c.ui.MenusChanged();
  c.running = true;
  return true;
}

bool Notify(StepContext& c, const ScriptStep&, std::string*) {
  c.now->result = c.session.ApplicationStarted();
  return true;
}

bool Shutdown(StepContext& c, const ScriptStep&, std::string*) {
  // running is cleared whatever the plug-in answers.
  c.now->result = c.session.Shutdown();
  c.running = false;
  return true;
}

bool Quirk(StepContext& c, const ScriptStep& step, std::string*) {
  // The handler dispatches on the first word; QuirkWords accepts only the four forms, so the last
  // branch is "list". Example: "quirk list 16050 3 Hi" gives list 16050 three entries "Hi". A fill
  // BYTE over 255 keeps its low eight bits, so 257 fills with 1.
  if (step.Str(0) == "fill")
    c.host.set_blockFill(static_cast<unsigned char>(step.Int(1)));
  else if (step.Str(0) == "true")
    c.host.trueAnswer = step.Int(1);
  else if (step.Str(0) == "every-list")
    c.host.lists.ServeEvery(StringLists::MadeUpEntries());
  else
    c.host.lists.SetEntries(
        step.Int(1), std::vector<std::string>(static_cast<size_t>(step.Int(2)),
                                              step.Str(3)));
  return true;
}

bool SetPreference(StepContext& c, const ScriptStep& step, std::string* why) {
  std::string prefix, key;
  PreferenceValue value;
  // The step's text is read by the preference file's own line parser, so a step and a file line
  // share one syntax. Each value type goes to its matching Put.
  PreferenceStore::ParseLine(step.rest, &prefix, &key, &value, why);
  switch (value.type) {
    case PreferenceValue::Type::kBoolean:
      c.host.preferences.PutBoolean(prefix, key, value.boolean);
      break;
    case PreferenceValue::Type::kInteger:
      c.host.preferences.PutInteger(prefix, key, value.integer);
      break;
    case PreferenceValue::Type::kPoint:
      c.host.preferences.PutPoint(prefix, key, value.point);
      break;
    case PreferenceValue::Type::kString:
      c.host.preferences.PutString(prefix, key, value.text);
      break;
  }
  return true;
}

bool OpenMenus(StepContext& c, const ScriptStep&, std::string* why) {
  return c.ui.OpenMenus(&c.now->result, why);
}

bool Choose(StepContext& c, const ScriptStep& step, std::string* why) {
  // The item is looked up by name, so an unknown name fails the step before any message is sent.
  MenuItem* item = c.FindMenuItem(step.Str(0));
  if (!item) {
    *why = "no menu item " + QuoteText(step.Str(0));
    return false;
  }
  return c.ui.Choose(*item, &c.now->result, why);
}

bool About(StepContext& c, const ScriptStep&, std::string* why) {
  return c.ui.About(&c.now->result, why);
}

// Another plug-in in the same host, whose item and notifier a confused host
// may pass on.
int gForeignPlugin = 0;

// The handle a "send" step names.
bool Target(StepContext& c, const ScriptStep& step, void** target,
            std::string* why) {
  // With no handle word, or with "null", *target is left as the caller set it; Send passes null.
  if (step.args.size() < 3 || step.Str(2) == "null") return true;
  const std::string& kind = step.Str(2);
  // Only the address of gForeignPlugin is used, as the plug-in reference of the foreign item and
  // notifier. Its value is never read in this file.
  auto foreign = reinterpret_cast<HostPluginRef>(&gForeignPlugin);
  if (kind == "item") {
    MenuItem* item = c.FindMenuItem(step.Str(3));
    if (!item) {
      *why = "no menu item " + QuoteText(step.Str(3));
      return false;
    }
    *target = item->handle();
  } else if (kind == "notifier") {
    // Only application-started notifiers registered under the host's own plug-in reference count,
    // and the first of them is sent.
    auto own = c.host.notifiers.OfType(c.host.pluginRef(),
                                       kAiApplicationStartedNotifier);
    if (own.empty()) {
      *why = "the plug-in registered no notifier";
      return false;
    }
    *target = own.front();
  } else if (kind == "foreign-item") {
    // The foreign item is made on first use and found by name afterwards, so repeated sends reuse
    // one item.
    MenuItem* item = c.host.menus.FindByName("Foreign Item");
    if (!item) {
      static char text[] =
          "\x07"
          "Foreign";
      HostMenuRecord record = {"Tool Palettes",
                               reinterpret_cast<unsigned char*>(text)};
      HostMenuItemHandle handle = nullptr;
      c.host.menus.Add(foreign, "Foreign Item", &record, kAiMenuWantsUpdate,
                       &handle);
      item = c.host.menus.FindByName("Foreign Item");
    }
    *target = item ? item->handle() : nullptr;
  } else {
    // SendWords lets only foreign-notifier reach this branch. A new foreign notifier is added on
    // every such send; nothing looks for an earlier one.
    HostNotifierHandle handle = nullptr;
    c.host.notifiers.Add(foreign, "foreign", kAiApplicationStartedNotifier,
                         &handle);
    *target = handle;
  }
  return true;
}

bool Send(StepContext& c, const ScriptStep& step, std::string* why) {
  void* target = nullptr;
  // If the target cannot be found, the step fails without sending. Otherwise the plug-in's answer
  // is stored, whatever it is.
  if (!Target(c, step, &target, why)) return false;
  c.now->result =
      c.session.Send(step.Str(0).c_str(), step.Str(1).c_str(), target);
  return true;
}

bool Press(StepContext& c, const ScriptStep& step, std::string* why) {
  ModelDialog* dialog = c.Dialog(step.Str(0));
  // The item is checked in the dialog model first, so a missing ID fails the step instead of
  // reaching the window layer.
  if (!dialog->Item(step.Int(1))) {
    *why = "dialog \"" + step.Str(0) + "\" has no item " + step.Str(1);
    return false;
  }
  c.ui.Press(*dialog, step.Int(1));
  return true;
}

bool Move(StepContext& c, const ScriptStep& step, std::string*) {
  c.ui.Move(*c.Dialog(step.Str(0)), step.Int(1), step.Int(2));
  return true;
}

bool Dock(StepContext& c, const ScriptStep& step, std::string*) {
  c.ui.Dock(*c.Dialog(step.Str(0)), step.Str(1), step.Int(2));
  return true;
}

bool Close(StepContext& c, const ScriptStep& step, std::string*) {
  c.ui.Close(*c.Dialog(step.Str(0)));
  return true;
}

bool Snapshot(StepContext& c, const ScriptStep& step, std::string* why) {
  ModelDialog* dialog = nullptr;
  // A quoted "host" names a dialog called host. Only the bare word means the host window, which
  // leaves dialog null.
  if (step.args[0].quoted || step.Str(0) != "host") {
    dialog = c.Dialog(step.Str(0));
    if (!dialog) {
      *why = "no dialog \"" + step.Str(0) + "\" is open";
      return false;
    }
  }
  std::error_code made;
  std::filesystem::create_directories(FilePath(c.options.snapshotDir), made);
  // The path is joined with '/' on every platform: "build/snapshots" and "a.png" give
  // "build/snapshots/a.png". The path is listed and printed before the colour check, so a picture
  // that fails the check is still reported.
  std::string path = c.options.snapshotDir + "/" + step.Str(1);
  size_t colours = 0;
  if (!c.ui.Snapshot(dialog, path, &colours, why)) return false;
  c.snapshots.push_back(path);
  c.out << "   snapshot " << path << ": " << colours << " colours\n";
  // Example: with "colours 3", a picture of 2 colours fails and one of 3 passes.
  if (step.args.size() == 4 && colours < static_cast<size_t>(step.Int(3))) {
    *why = "the picture has " + std::to_string(colours) +
           " distinct colours, fewer than " + step.Str(3);
    return false;
  }
  return true;
}

bool Fail(StepContext& c, const ScriptStep& step, std::string*) {
  // The user may fail anything; what follows a failure the plug-in cannot
  // see is said to be no legal host's doing.
  std::string hostile = FailureHostility(step.Str(0));
  // An operation named hostile is still failed; the step only prints a note about it.
  if (!hostile.empty())
    c.out << "   hostile: " << hostile
          << "; a host that keeps the interface never fails it\n";
  // "every" passes 0 as the count. The code is the fourth word, or the fifth in the from form.
  // Example: "fail X 2 code 5" makes the second call answer 5, and "fail X from 2 code 5" does the
  // same for every call after it as well.
  if (step.Str(1) == "from")
    c.host.FailFrom(step.Str(0), step.Int(2), step.Int(4));
  else
    c.host.FailCall(step.Str(0), step.Str(1) == "every" ? 0 : step.Int(1),
                    step.Int(3));
  return true;
}

bool Withhold(StepContext& c, const ScriptStep& step, std::string*) {
  c.host.WithholdSuite(step.Str(0));
  return true;
}

bool ClearFaults(StepContext& c, const ScriptStep&, std::string*) {
  c.host.ClearFaults();
  return true;
}

bool Unload(StepContext& c, const ScriptStep&, std::string*) {
  // A host may not unload while the plug-in holds an access reference: the
  // refusal is the host's answer, and "expect loaded" checks it.
  if (!c.session.UnloadLibrary())
    c.out << "   refused: " << c.session.error() << "\n";
  return true;
}

bool Load(StepContext& c, const ScriptStep&, std::string* why) {
  // A loaded library is refused, so a script must unload first. On success the window layer is
  // told, as after the first load in RunOnce.
  if (c.session.loaded()) {
    *why = "the library is loaded already; unload it first";
    return false;
  }
  if (!c.session.Load()) {
    *why = c.session.error();
    return false;
  }
  c.ui.Loaded();
  return true;
}

bool Reload(StepContext& c, const ScriptStep&, std::string* why) {
  if (c.session.loaded()) {
    *why = "the library is loaded already; unload it first";
    return false;
  }
  // Like load, except that the session also sends the reload message, and that answer becomes the
  // step's result.
  if (!c.session.ReloadLibrary(&c.now->result)) {
    *why = c.session.error();
    return false;
  }
  c.ui.Loaded();
  return true;
}

bool Restart(StepContext& c, const ScriptStep&, std::string* why) {
  HostError first = c.session.Shutdown();
  // If unloading or loading fails, the remaining stages are skipped. The result is shutdown's
  // answer, or -1 when that was zero, so a refused unload ends the restart this way.
  if (!c.session.UnloadLibrary() || !c.session.Load()) {
    *why = c.session.error();
    c.now->result = first ? first : -1;
    return false;
  }
  c.ui.Loaded();
  HostError started = c.session.Startup();
  c.ui.MenusChanged();
  HostError notified = c.session.ApplicationStarted();
  // The result is the first non-zero answer among shutdown, startup and notify, in that order.
  c.now->result = first ? first : started ? started : notified;
  c.running = true;
  return true;
}

bool List(StepContext& c, const ScriptStep& step, std::string* why) {
  // A list given with --list wins: the script's file is not read, and the step passes.
  if (c.options.givenLists.count(step.Int(0))) {
    c.out << "   list " << step.Int(0)
          << " was given on the command line; the script's is not read\n";
    return true;
  }
  return c.host.lists.Load(step.Int(0), c.ScriptPath(step, step.Str(1)), why);
}

bool Template(StepContext&, const ScriptStep&, std::string*) {
  // Given to the dialog model before the first step (ScriptRunner::
  // ApplyTemplates), so that a dialog made at launch finds it.
  return true;
}

bool Quit(StepContext& c, const ScriptStep&, std::string* why) {
  // quit and running are set before the window layer is asked, so both hold even if Quit fails.
  c.quit = true;
  c.running = false;
  return c.ui.Quit(&c.now->result, why);
}

using N = StepNeeds;
// These two constants only give names to the two boolean columns of the rows.
constexpr bool kWindows = true, kResult = true;

// Each row pairs a verb with its argument pattern, usage line and description, then a StepNeeds
// value, two flags written as kWindows and kResult where set, an optional word check, the handler,
// and sometimes a StepRole. ActionRows returns the rows in this order.
constexpr StepRow kRows[] = {
    {"no-launch", "", "no-launch",
     "only as the first step: the host comes up without launching the "
     "plug-in; the script starts it itself (the validator's reproducers "
     "begin so)",
     N::kNothing, false, false, nullptr, NoLaunch, StepRole::kOpensHost},
    {"startup", "", "startup",
     "\"SP Interface\"/\"Startup\", and the menus drawn anew", N::kLibrary,
     false, kResult, nullptr, Startup},
    {"notify", "", "notify",
     "\"AI Notifier\"/\"AI Notify\" to each of the plug-in's "
     "application-started notifiers",
     N::kLibrary, false, kResult, nullptr, Notify},
    {"shutdown", "", "shutdown",
     "\"SP Interface\"/\"Shutdown\"; a script whose plug-in is shut down at "
     "its end is not shut down again",
     N::kLibrary, false, kResult, nullptr, Shutdown},
    {"open-menus", "", "open-menus",
     "opens the menus: \"AI Update\" to each item that asked for it",
     N::kLibrary, false, kResult, nullptr, OpenMenus},
    {"choose", "s", "choose ITEM", "chooses the menu item: \"AI Go\"",
     N::kLibrary, false, kResult, nullptr, Choose},
    {"about", "", "about",
     "\"Help\" > \"About Plug-ins...\": \"SP Interface\"/\"About\"",
     N::kLibrary, false, kResult, nullptr, About},
    {"send", "s s ...",
     "send CALLER SELECTOR [null|notifier|item ITEM|foreign-item|"
     "foreign-notifier]",
     "sends any message, as `send \"SP Interface\" \"Frobnicate\"`; byte 16 "
     "of the record carries nothing, the plug-in's notifier or item, or "
     "another plug-in's item or notifier",
     N::kLibrary, false, kResult, SendWords, Send, StepRole::kSendsMessage},
    {"press", "s n", "press DIALOG ID", "clicks the dialog's item ID (OK is 1)",
     N::kDialog, false, false, nullptr, Press},
    {"move", "s n n", "move DIALOG LEFT TOP",
     "moves the dialog's window, keeping its size", N::kDialog, false, false,
     nullptr, Move},
    {"dock", "s s n", "dock DIALOG GROUP CODE",
     "the dialog joins GROUP with dock code CODE the way a drop onto the "
     "dock gives them: docked or floating by the code's bits "
     "([host-program.md](host-program.md)); a group the dock lacks is made",
     N::kDialog, false, false, nullptr, Dock},
    {"close", "s", "close DIALOG", "closes the dialog from its frame",
     N::kDialog, false, false, nullptr, Close},
    {"snapshot", "s s ...", "snapshot host|DIALOG FILE [colours N]",
     "writes a PNG of the host window or the dialog as drawn; fails with "
     "fewer than N distinct colours",
     N::kSession, kWindows, false, SnapshotWords, Snapshot},
    {"fail", "s ...", "fail OPERATION every|N|from N code CODE",
     "the Nth call (from 1, counted from now), every call, or the Nth and "
     "every one after, of the host operation answers CODE without effect",
     N::kNothing, false, false, FailWords, Fail, StepRole::kFailsCalls},
    {"withhold", "s", "withhold SUITE",
     "the suite cannot be acquired (\"suite not found\")", N::kNothing, false,
     false, nullptr, Withhold},
    {"clear-faults", "", "clear-faults", "ends every `fail` and `withhold`",
     N::kNothing, false, false, nullptr, ClearFaults},
    {"quirk", "fill|true|list|every-list ...",
     "quirk fill BYTE | quirk true VALUE | quirk list ID ENTRIES TEXT | "
     "quirk every-list",
     "new blocks come filled with BYTE; \"true\" is answered as VALUE; "
     "string list ID holds ENTRIES copies of TEXT; every list without "
     "entries of its own holds the validator's made-up message list",
     N::kNothing, false, false, QuirkWords, Quirk},
    {"set-preference", "...", "set-preference TYPE PREFIX KEY VALUE",
     "stores a value, written as in the preference file", N::kNothing, false,
     false, PreferenceWords, SetPreference},
    {"list", "n s", "list ID FILE",
     "string list ID from FILE (relative to the script), unless `--list` "
     "gave that list",
     N::kNothing, false, false, nullptr, List},
    {"unload", "", "unload",
     "\"SP Access\"/\"Unload\" and the library freed; refused, and said so, "
     "while the plug-in holds an access reference",
     N::kLibrary, false, false, nullptr, Unload},
    {"reload", "", "reload",
     "the library loaded again and \"SP Access\"/\"Reload\"", N::kSession,
     false, kResult, nullptr, Reload},
    {"load", "", "load",
     "the library loaded afresh after `unload`, sending nothing", N::kSession,
     false, false, nullptr, Load},
    {"restart", "", "restart",
     "a new run of the plug-in: shut-down, library unloaded and loaded "
     "afresh, start-up, application started",
     N::kLibrary, false, kResult, nullptr, Restart},
    {"template", "n n n shown|hidden ...",
     "template ID WIDTH HEIGHT shown|hidden [ITEM-ID TEXT]...",
     "a dialog template, used only when the plug-in carries none of that ID",
     N::kNothing, false, false, TemplateWords, Template, StepRole::kTemplate},
    {"quit", "", "quit",
     "shut-down; the host window closes. Only expectations may follow",
     N::kSession, false, kResult, nullptr, Quit, StepRole::kQuit},
};

// Checked at compile time, so a row with a null handler stops the build.
static_assert(EveryRowHasAHandler(kRows), "a step without a handler");

}  // namespace

const std::vector<StepRow>& ActionRows() {
  // The rows are copied into a vector once, on the first call; later calls return that same
  // object.
  static const std::vector<StepRow> rows(std::begin(kRows), std::end(kRows));
  return rows;
}
