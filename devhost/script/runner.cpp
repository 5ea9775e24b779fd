#include "devhost/script/runner.h"

#include <filesystem>
#include <system_error>

#include "devhost/core/dock.h"
#include "devhost/formats/file_path.h"
#include "devhost/formats/templates_file.h"
#include "devhost/formats/text.h"
#include "host/names.h"

namespace {

std::string Describe(const HostRect& r) {
  return "(" + RenderArgs(r.left, r.top, r.right, r.bottom) + ")";
}

bool SameRect(const HostRect& a, const HostRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right &&
         a.bottom == b.bottom;
}

std::string Code(HostError code) { return RenderArg(code); }

}  // namespace

ScriptRunner::ScriptRunner(DevHost& host, PluginSession& session, HostUi& ui,
                           std::ostream& out, RunnerOptions options)
    : host_(host),
      session_(session),
      ui_(ui),
      out_(out),
      options_(std::move(options)) {
  host_.dialogs.modalUser = [this](ModelDialog& dialog) { WhileModal(dialog); };
}

ScriptRunner::~ScriptRunner() { host_.dialogs.modalUser = nullptr; }

void ScriptRunner::ApplyTemplates(const std::vector<ScriptStep>& steps) {
  std::vector<NumberedTemplate> templates;
  for (const ScriptStep& step : steps) {
    NumberedTemplate one;
    std::string why;
    // The parser has checked every template line already.
    if (step.verb == "template" && ParseTemplateWords(step.args, &one, &why))
      templates.push_back(std::move(one));
  }
  host_.dialogs.AddMissingTemplates(templates);
}

bool ScriptRunner::Run(const std::vector<ScriptStep>& steps) {
  steps_ = &steps;
  next_ = 0;
  ApplyTemplates(steps);
  Mark mark;
  // A script that starts with no-launch starts the plug-in itself.
  bool launch = steps.empty() || steps.front().verb != "no-launch";
  if (launch) {
    out_ << "== launch: start-up, the host window, application started\n";
    Begin(&mark);
    mark.result = ui_.Launch();
    mark.hasResult = true;
    End(&mark);
    running_ = true;
    for (ModelDialog* dialog : host_.dialogs.Live())
      out_ << "   dialog \"" << dialog->name << "\" at "
           << Describe(dialog->bounds)
           << (dialog->visible ? ", shown" : ", hidden") << "\n";
  }
  RunSteps(nullptr);
  if (!quit_ && !running_) {
    // Shut down by the script already: nothing more to send.
    quit_ = true;
  } else if (!quit_) {
    out_ << "== end of script: quit\n";
    Begin(&mark);
    mark.result = ui_.Quit();
    mark.hasResult = true;
    End(&mark);
    quit_ = true;
  }
  for (const std::string& v : host_.violations()) {
    out_ << "   FAILED: " << v << "\n";
    ++failed_;
  }
  out_ << passed_ << " passed, " << failed_ << " failed\n";
  return failed_ == 0;
}

void ScriptRunner::Begin(Mark* mark) {
  *mark = Mark{};
  mark->trace = host_.trace().Size();
  mark->alerts = host_.alerts.size();
}

void ScriptRunner::End(Mark* mark) {
  ui_.Settle();
  mark->traceEnd = host_.trace().Size();
  mark->alertsEnd = host_.alerts.size();
  if (options_.printTrace) out_ << host_.trace().Text(mark->trace);
  for (size_t i = mark->alerts; i < mark->alertsEnd; ++i)
    out_ << "   alert " << QuoteText(host_.alerts[i]) << "\n";
  last_ = *mark;
}

void ScriptRunner::RunSteps(ModelDialog* modal) {
  auto up = [&] { return modal && !modal->modalEnded && !modal->dismissed; };
  while (next_ < steps_->size() && (!modal || up())) {
    const ScriptStep& step = (*steps_)[next_++];
    if (step.verb == "template") continue;
    if (step.expectation()) {
      std::string why;
      Verdict(Expect(step, &why), step, why);
    } else if (modal && step.verb == "quit") {
      // The dialog goes first; quit runs once the dialog's step is over.
      --next_;
      break;
    } else {
      Action(step);
      // Never while a dialog's procedures are on the stack.
      if (!modal && options_.cycleLibrary) CycleLibrary();
    }
  }
  if (up()) {
    ++failed_;
    out_ << "   FAILED: dialog \"" << modal->name
         << "\" was still up when the script "
         << (next_ < steps_->size() ? "quit" : "ended")
         << "; it was closed without OK\n";
    ui_.Close(*modal);
  }
}

void ScriptRunner::WhileModal(ModelDialog& dialog) {
  ui_.Settle();
  out_ << "   dialog \"" << dialog.name << "\" is up\n";
  RunSteps(&dialog);
}

void ScriptRunner::Verdict(bool ok, const ScriptStep& step,
                           const std::string& why) {
  if (ok) {
    ++passed_;
    out_ << "   ok: " << step.text << "\n";
    return;
  }
  ++failed_;
  out_ << "   FAILED: " << step.Where() << ": " << step.text << "\n";
  if (!why.empty()) out_ << "      " << why << "\n";
}

void ScriptRunner::Action(const ScriptStep& step) {
  out_ << "== " << step.Where() << ": " << step.text << "\n";
  Mark mark;
  Begin(&mark);
  std::string why;
  bool ok = DoAction(step, &mark, &why);
  End(&mark);
  if (!ok) Verdict(false, step, why);
}

ModelDialog* ScriptRunner::Dialog(const std::string& name) const {
  std::vector<ModelDialog*> live = host_.dialogs.Live();
  for (auto it = live.rbegin(); it != live.rend(); ++it)
    if ((*it)->name == name) return *it;
  return nullptr;
}

MenuItem* ScriptRunner::FindMenuItem(const std::string& nameOrText) const {
  for (const auto& item : host_.menus.items())
    if (item->text == nameOrText) return item.get();
  return host_.menus.FindByName(nameOrText);
}

std::string ScriptRunner::ScriptPath(const ScriptStep& step,
                                     const std::string& file) const {
  if (!file.empty() && (file[0] == '/' || file[0] == '\\' ||
                        (file.size() > 1 && file[1] == ':')))
    return file;
  size_t slash = step.file.find_last_of("/\\");
  return slash == std::string::npos ? file
                                    : step.file.substr(0, slash + 1) + file;
}

void ScriptRunner::CycleLibrary() {
  if (quit_ || !session_.loaded() || host_.AccessRefsHeld() != 0) return;
  size_t mark = host_.trace().Size();
  HostError result = 0;
  if (!session_.UnloadLibrary() || !session_.ReloadLibrary(&result)) {
    ++failed_;
    out_ << "   FAILED: unloading and loading again: " << session_.error()
         << "\n";
    return;
  }
  ui_.Loaded();
  out_ << "   library unloaded and loaded again";
  if (options_.printTrace)
    out_ << ":\n" << host_.trace().Text(mark);
  else
    out_ << "\n";
}

void ScriptRunner::Restart(Mark* mark) {
  HostError first = session_.Shutdown();
  if (!session_.UnloadLibrary() || !session_.Load()) {
    out_ << "   " << session_.error() << "\n";
    mark->result = first ? first : -1;
    return;
  }
  ui_.Loaded();
  HostError started = session_.Startup();
  ui_.MenusChanged();
  HostError notified = session_.ApplicationStarted();
  mark->result = first ? first : started ? started : notified;
}

bool ScriptRunner::DoAction(const ScriptStep& step, Mark* mark,
                            std::string* why) {
  const std::string& verb = step.verb;
  bool needsPlugin = verb != "fail" && verb != "withhold" &&
                     verb != "clear-faults" && verb != "list" &&
                     verb != "quirk" && verb != "set-preference" &&
                     verb != "no-launch";
  if (quit_ && needsPlugin) {
    *why = "the session has quit; only expectations may follow";
    return false;
  }
  if ((verb == "press" || verb == "move" || verb == "close" ||
       verb == "dock") &&
      !Dialog(step.Str(0))) {
    *why = "no dialog \"" + step.Str(0) + "\" is open";
    return false;
  }
  mark->hasResult = verb == "open-menus" || verb == "choose" ||
                    verb == "about" || verb == "send" || verb == "reload" ||
                    verb == "restart" || verb == "quit" || verb == "startup" ||
                    verb == "notify" || verb == "shutdown";
  if (verb == "open-menus") {
    mark->result = ui_.OpenMenus();
  } else if (verb == "choose") {
    MenuItem* item = FindMenuItem(step.Str(0));
    if (!item) {
      *why = "no menu item " + QuoteText(step.Str(0));
      return false;
    }
    mark->result = ui_.Choose(*item);
  } else if (verb == "about") {
    mark->result = ui_.About();
  } else if (verb == "no-launch") {
    if (&step != &steps_->front()) {
      *why = "no-launch must be the first step";
      return false;
    }
  } else if (verb == "startup") {
    mark->result = session_.Startup();
    ui_.MenusChanged();
    running_ = true;
  } else if (verb == "notify") {
    mark->result = session_.ApplicationStarted();
  } else if (verb == "shutdown") {
    mark->result = session_.Shutdown();
    running_ = false;
  } else if (verb == "send") {
    void* target = nullptr;
    if (!Target(step, &target, why)) return false;
    mark->result =
        session_.Send(step.Str(0).c_str(), step.Str(1).c_str(), target);
  } else if (verb == "quirk") {
    if (step.Str(0) == "fill")
      host_.set_blockFill(static_cast<unsigned char>(step.Int(1)));
    else if (step.Str(0) == "true")
      host_.trueAnswer = step.Int(1);
    else
      host_.lists.SetEntries(
          step.Int(1), std::vector<std::string>(
                           static_cast<size_t>(step.Int(2)), step.Str(3)));
  } else if (verb == "set-preference") {
    std::string prefix, key;
    PreferenceValue value;
    PreferenceStore::ParseLine(step.rest, &prefix, &key, &value, why);
    switch (value.type) {
      case PreferenceValue::Type::kBoolean:
        host_.preferences.PutBoolean(prefix, key, value.boolean);
        break;
      case PreferenceValue::Type::kInteger:
        host_.preferences.PutInteger(prefix, key, value.integer);
        break;
      case PreferenceValue::Type::kPoint:
        host_.preferences.PutPoint(prefix, key, value.point);
        break;
      case PreferenceValue::Type::kString:
        host_.preferences.PutString(prefix, key, value.text);
        break;
    }
  } else if (verb == "press") {
    ModelDialog* dialog = Dialog(step.Str(0));
    if (!dialog->Item(step.Int(1))) {
      *why = "dialog \"" + step.Str(0) + "\" has no item " + step.Str(1);
      return false;
    }
    ui_.Press(*dialog, step.Int(1));
  } else if (verb == "move") {
    ui_.Move(*Dialog(step.Str(0)), step.Int(1), step.Int(2));
  } else if (verb == "dock") {
    ui_.Dock(*Dialog(step.Str(0)), step.Str(1), step.Int(2));
  } else if (verb == "close") {
    ui_.Close(*Dialog(step.Str(0)));
  } else if (verb == "snapshot") {
    ModelDialog* dialog = nullptr;
    if (step.args[0].quoted || step.Str(0) != "host") {
      dialog = Dialog(step.Str(0));
      if (!dialog) {
        *why = "no dialog \"" + step.Str(0) + "\" is open";
        return false;
      }
    }
    if (!ui_.HasWindows()) {
      out_ << "   no snapshot: there are no windows in this build\n";
      return true;
    }
    std::error_code made;
    std::filesystem::create_directories(FilePath(options_.snapshotDir), made);
    std::string path = options_.snapshotDir + "/" + step.Str(1);
    size_t colours = 0;
    if (!ui_.Snapshot(dialog, path, &colours, why)) return false;
    snapshots_.push_back(path);
    out_ << "   snapshot " << path << ": " << colours << " colours\n";
    if (step.args.size() == 4 && colours < static_cast<size_t>(step.Int(3))) {
      *why = "the picture has " + std::to_string(colours) +
             " distinct colours, fewer than " + step.Str(3);
      return false;
    }
  } else if (verb == "fail") {
    if (step.Str(1) == "from")
      host_.FailFrom(step.Str(0), step.Int(2), step.Int(4));
    else
      host_.FailCall(step.Str(0), step.Str(1) == "every" ? 0 : step.Int(1),
                     step.Int(3));
  } else if (verb == "withhold") {
    host_.WithholdSuite(step.Str(0));
  } else if (verb == "clear-faults") {
    host_.ClearFaults();
  } else if (verb == "unload") {
    if (!session_.UnloadLibrary()) out_ << "   " << session_.error() << "\n";
  } else if (verb == "reload") {
    if (!session_.ReloadLibrary(&mark->result)) {
      *why = session_.error();
      return false;
    }
    ui_.Loaded();
  } else if (verb == "restart") {
    Restart(mark);
  } else if (verb == "list") {
    if (options_.givenLists.count(step.Int(0))) {
      out_ << "   list " << step.Int(0)
           << " was given on the command line; the script's is not read\n";
      return true;
    }
    return host_.lists.Load(step.Int(0), ScriptPath(step, step.Str(1)), why);
  } else if (verb == "quit") {
    mark->result = ui_.Quit();
    quit_ = true;
  }
  return true;
}

// Another plug-in in the same host, whose item and notifier a confused host
// may pass on.
namespace {
int gForeignPlugin = 0;
}

bool ScriptRunner::Target(const ScriptStep& step, void** target,
                          std::string* why) {
  if (step.args.size() < 3 || step.Str(2) == "null") return true;
  const std::string& kind = step.Str(2);
  auto foreign = reinterpret_cast<HostPluginRef>(&gForeignPlugin);
  if (kind == "item") {
    MenuItem* item = FindMenuItem(step.Str(3));
    if (!item) {
      *why = "no menu item " + QuoteText(step.Str(3));
      return false;
    }
    *target = item->handle();
  } else if (kind == "notifier") {
    auto own = host_.notifiers.OfType(host_.pluginRef(),
                                      kAiApplicationStartedNotifier);
    if (own.empty()) {
      *why = "the plug-in registered no notifier";
      return false;
    }
    *target = own.front();
  } else if (kind == "foreign-item") {
    MenuItem* item = host_.menus.FindByName("Foreign Item");
    if (!item) {
      static char text[] =
          "\x07"
          "Foreign";
      HostMenuRecord record = {"Tool Palettes",
                               reinterpret_cast<unsigned char*>(text)};
      HostMenuItemHandle handle = nullptr;
      host_.menus.Add(foreign, "Foreign Item", &record, kAiMenuWantsUpdate,
                      &handle);
      item = host_.menus.FindByName("Foreign Item");
    }
    *target = item ? item->handle() : nullptr;
  } else {
    HostNotifierHandle handle = nullptr;
    host_.notifiers.Add(foreign, "foreign", kAiApplicationStartedNotifier,
                        &handle);
    *target = handle;
  }
  return true;
}

bool ScriptRunner::Expect(const ScriptStep& step, std::string* why) {
  const std::string& what = step.what;
  if (what == "result") {
    if (!last_.hasResult) {
      *why = "the step before gave no result";
      return false;
    }
    *why = "result " + Code(last_.result);
    return last_.result == step.Int(0);
  }
  if (what == "calls" || what == "call") {
    size_t count = 0;
    const TraceEntry* first = nullptr;
    for (size_t i = last_.trace; i < last_.traceEnd; ++i) {
      const TraceEntry& entry = host_.trace().Entries()[i];
      if (entry.operation != step.Str(0)) continue;
      if (!first) first = &entry;
      ++count;
    }
    if (what == "calls") {
      *why = std::to_string(count) + " call(s) of " + step.Str(0);
      return count == static_cast<size_t>(step.Int(1));
    }
    *why = first ? "arguments " + first->arguments : "no such call";
    return first && first->arguments == step.Str(1);
  }
  if (what == "dialog") return ExpectDialog(step, why);
  if (what == "no-dialog") {
    *why = "it is open";
    return !Dialog(step.Str(0));
  }
  if (what == "item") {
    ModelDialog* dialog = Dialog(step.Str(0));
    ModelItem* item = dialog ? dialog->Item(step.Int(1)) : nullptr;
    if (!item) {
      *why = dialog ? "no item " + step.Str(1) : "the dialog is not open";
      return false;
    }
    std::string shown;
    if (ui_.ControlText(*item, &shown) && shown != item->text) {
      *why = "the plug-in set " + QuoteText(item->text) +
             ", the control shows " + QuoteText(shown);
      return false;
    }
    *why = "item text " + QuoteText(item->text);
    return item->text == step.Str(2);
  }
  if (what == "closed") {
    const auto& log = host_.dialogs.modalLog;
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->name == step.Str(0)) {
        *why = it->ended ? "closed with OK" : "closed without OK";
        return it->ended == (step.Str(1) == "ok");
      }
    *why = "no such dialog was shown";
    return false;
  }
  if (what == "checked" || what == "unchecked" || what == "menu") {
    MenuItem* item = FindMenuItem(step.Str(0));
    if (!item) {
      *why = "no such menu item";
      return false;
    }
    if (what == "menu") {
      *why = "in " + QuoteText(item->group) + " as " + QuoteText(item->text);
      return item->group == step.Str(1) && item->text == step.Str(2);
    }
    bool want = what == "checked";
    bool shown = item->checked;
    if (ui_.MenuShowsChecked(*item, &shown) && shown != item->checked) {
      *why = "the plug-in set the mark " +
             std::string(item->checked ? "on" : "off") +
             ", the menu shows it " + (shown ? "on" : "off");
      return false;
    }
    *why = item->checked ? "checked" : "unchecked";
    return item->checked == want;
  }
  if (what == "alert" || what == "no-alert") {
    size_t count = last_.alertsEnd - last_.alerts;
    *why = std::to_string(count) + " alert(s) in the step before";
    if (what == "no-alert") return count == 0;
    for (size_t i = last_.alerts; i < last_.alertsEnd; ++i)
      if (host_.alerts[i] == step.Str(0)) return true;
    return false;
  }
  if (what == "preference") {
    std::string prefix, key, error;
    PreferenceValue want;
    PreferenceStore::ParseLine(step.rest, &prefix, &key, &want, &error);
    const PreferenceValue* found = host_.preferences.Find(prefix, key);
    if (!found) {
      *why = "nothing is stored there";
      return false;
    }
    *why = "stored " + [&] {
      switch (found->type) {
        case PreferenceValue::Type::kBoolean:
          return std::string(found->boolean ? "true" : "false");
        case PreferenceValue::Type::kInteger:
          return std::to_string(found->integer);
        case PreferenceValue::Type::kPoint:
          return std::to_string(found->point.h) + " " +
                 std::to_string(found->point.v);
        case PreferenceValue::Type::kString:
          return QuoteText(found->text);
      }
      return std::string();
    }();
    return *found == want;
  }
  if (what == "balanced") {
    std::vector<std::string> open = host_.Unbalanced();
    for (const std::string& line : open)
      *why += (why->empty() ? "" : "; ") + line;
    return open.empty();
  }
  if (what == "loaded" || what == "unloaded") {
    *why = session_.loaded() ? "loaded" : "not loaded";
    return session_.loaded() == (what == "loaded");
  }
  if (what == "globals") {
    *why = session_.globals() ? "the host holds a globals pointer"
                              : "the host's globals field is empty";
    return (session_.globals() != nullptr) == (step.Str(0) == "held");
  }
  size_t count = 0, want = 0;
  if (what == "blocks") {
    count = host_.LiveBlocks();
    want = static_cast<size_t>(step.Int(0));
  } else if (what == "access-references") {
    count = host_.AccessRefsHeld();
    want = static_cast<size_t>(step.Int(0));
  } else if (what == "holds") {
    count = static_cast<size_t>(host_.SuiteHolds(step.Str(0)));
    want = static_cast<size_t>(step.Int(1));
  } else if (what == "notifiers") {
    count = host_.notifiers.OfType(host_.pluginRef(), step.Str(0)).size();
    want = static_cast<size_t>(step.Int(1));
  }
  *why = "found " + std::to_string(count);
  return count == want;
}

bool ScriptRunner::ExpectDialog(const ScriptStep& step, std::string* why) {
  ModelDialog* dialog = Dialog(step.Str(0));
  if (!dialog) {
    *why = "no dialog \"" + step.Str(0) + "\" is open";
    return false;
  }
  *why = "dialog at " + Describe(dialog->bounds) + " in " +
         QuoteText(dialog->group) + " with code " +
         std::to_string(dialog->dockCode) +
         (dialog->visible ? ", visible" : ", hidden");
  const auto& a = step.args;
  bool ok = true;
  for (size_t i = 1; i < a.size();) {
    const std::string& clause = a[i].text;
    if (clause == "at") {
      HostRect want{step.Int(i + 1), step.Int(i + 2), step.Int(i + 3),
                    step.Int(i + 4)};
      ok &= SameRect(dialog->bounds, want);
      i += 5;
    } else if (clause == "group" || clause == "code") {
      ok &= clause == "group" ? dialog->group == a[i + 1].text
                              : dialog->dockCode == step.Int(i + 1);
      i += 2;
    } else if (clause == "as-before") {
      const DialogPlace* place = host_.dialogs.LastPlace(dialog->name);
      if (!place) {
        *why += "; it was never destroyed before";
        return false;
      }
      *why += "; before: " + Describe(place->bounds) + " in " +
              QuoteText(place->group) + " with code " +
              std::to_string(place->dockCode);
      ok &= SameRect(dialog->bounds, place->bounds) &&
            dialog->group == place->group &&
            dialog->dockCode == place->dockCode;
      ++i;
    } else if (clause == "docked" || clause == "floating") {
      // By its code, and where there are windows, where it stands.
      bool want = clause == "docked";
      bool inDock = DockedCode(dialog->dockCode);
      bool byCode = inDock;
      if (ui_.ShowsDocked(*dialog, &inDock))
        *why += inDock ? "; in the dock" : "; not in the dock";
      ok &= byCode == want && inDock == want;
      ++i;
    } else {
      ok &= dialog->visible == (clause == "visible");
      ++i;
    }
  }
  return ok;
}
