/*
 * Sends the validator's two scripted sessions through a SessionRun and calls `around` before and
 * after each kind of step. DialogsLife also acts as the user at the plug-in's non-modal dialogs:
 * each press or close is judged, recorded for a script, then run inside a host callback. HostCalls
 * and FirstQuoted read a finished trace: HostCalls numbers each operation's calls, and FirstQuoted
 * pulls a quoted argument out of rendered text.
 */
#include "devhost/validate/session/standard_session.h"

#include <map>

#include "host/names.h"

// These are the seven message kinds in the order StandardSession first sends them. kPressItems and
// kCloseDialogs are left out because they are not messages.
const std::vector<MessageKind>& MessageKinds() {
  static const std::vector<MessageKind> kinds = {
      MessageKind::kStartup,   MessageKind::kApplicationStarted,
      MessageKind::kMenusOpen, MessageKind::kMenuChosen,
      MessageKind::kAbout,     MessageKind::kUnknownSelector,
      MessageKind::kShutdown};
  return kinds;
}

const char* KindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::kStartup:
      return "Startup";
    case MessageKind::kApplicationStarted:
      return "application-started";
    case MessageKind::kMenusOpen:
      return "AI Update";
    case MessageKind::kMenuChosen:
      return "AI Go";
    case MessageKind::kAbout:
      return "About";
    case MessageKind::kUnknownSelector:
      return "unknown-selector";
    case MessageKind::kShutdown:
      return "Shutdown";
    case MessageKind::kPressItems:
      return "the user presses items";
    case MessageKind::kCloseDialogs:
      return "the user closes windows";
  }
  return "?";
}

// Each send's HostError is ignored, so the session goes on to Shutdown whatever the plug-in
// answers. The menu items are read once, after the first OpenMenus. With two items, kMenuChosen
// runs four times and kMenusOpen five times.
void StandardSession(
    SessionRun& run,
    const std::function<void(MessageKind, bool before)>& around) {
  auto message = [&](MessageKind kind, const std::function<void()>& send) {
    if (around) around(kind, true);
    send();
    if (around) around(kind, false);
  };
  message(MessageKind::kStartup, [&] { run.Startup(); });
  message(MessageKind::kApplicationStarted, [&] { run.ApplicationStarted(); });
  message(MessageKind::kMenusOpen, [&] { run.OpenMenus(); });
  for (const std::string& item : run.OwnMenuItems()) {
    for (int twice = 0; twice < 2; ++twice) {
      message(MessageKind::kMenuChosen, [&] { run.ChooseMenuItem(item); });
      message(MessageKind::kMenusOpen, [&] { run.OpenMenus(); });
    }
  }
  message(MessageKind::kAbout, [&] { run.About(); });
  // This selector cannot be known to any plug-in, so it is sent with a null handle and no target.
  message(MessageKind::kUnknownSelector, [&] {
    run.Send(HostAction::kUnknownMessage, HandleKind::kNull, kCallerSpInterface,
             "Validator Unknown Selector", nullptr,
             "\"SP Interface\"/\"Validator Unknown Selector\"");
  });
  message(MessageKind::kShutdown, [&] { run.Shutdown(); });
}

void DialogsLife(SessionRun& run,
                 const std::function<void(MessageKind, bool before)>& around) {
  auto step = [&](MessageKind kind, const std::function<void()>& take) {
    if (around) around(kind, true);
    take();
    if (around) around(kind, false);
  };
  auto menus = [&] {
    step(MessageKind::kMenusOpen, [&] { run.OpenMenus(); });
    for (const std::string& item : run.OwnMenuItems())
      step(MessageKind::kMenuChosen, [&] { run.ChooseMenuItem(item); });
  };
  step(MessageKind::kStartup, [&] { run.Startup(); });
  step(MessageKind::kApplicationStarted, [&] { run.ApplicationStarted(); });
  step(MessageKind::kPressItems, [&] {
    for (ModelDialog* dialog : OwnDialogs(run, true)) {
      // The item ids are copied before any press, because a press may destroy the dialog and its
      // items. Find checks before each press that the dialog is still live.
      std::vector<int32_t> ids;
      for (const auto& item : dialog->items) ids.push_back(item->id);
      // A procedure may close the window under the next press.
      for (int32_t id : ids)
        if (run.host.dialogs.Find(dialog)) UserPresses(run, *dialog, id);
    }
  });
  // Menus are opened and chosen between pressing and closing, and again after closing, so each
  // item runs both with the windows open and after they are gone.
  menus();
  step(MessageKind::kCloseDialogs, [&] {
    // Hidden dialogs are closed too. Find skips any dialog that an earlier close has already
    // destroyed.
    for (ModelDialog* dialog : OwnDialogs(run, false))
      if (run.host.dialogs.Find(dialog)) UserCloses(run, *dialog);
  });
  menus();
  step(MessageKind::kShutdown, [&] { run.Shutdown(); });
}

// A dialog is kept only when its plugin reference is this run's plug-in and it is non-modal. With
// `visibleOnly` set, hidden dialogs are dropped as well.
std::vector<ModelDialog*> OwnDialogs(SessionRun& run, bool visibleOnly) {
  std::vector<ModelDialog*> out;
  for (ModelDialog* d : run.host.dialogs.Live())
    if (d->plugin == run.host.pluginRef() && !d->modal &&
        (d->visible || !visibleOnly))
      out.push_back(d);
  return out;
}

// The order is: judge and announce the action, record it for the script, then run the press as a
// host callback. Take's answer does not stop the press.
void UserPresses(SessionRun& run, ModelDialog& dialog, int32_t id) {
  run.Take(HostAction::kPressItem, HandleKind::kNone,
           "the user presses item " + std::to_string(id) + " of dialog \"" +
               dialog.name + "\"");
  run.Record(BuildStep("press", {Text(dialog.name), Word(id)}));
  run.host.CallBack([&] { run.host.dialogs.Press(dialog, id); });
}

void UserCloses(SessionRun& run, ModelDialog& dialog) {
  run.Take(HostAction::kCloseDialog, HandleKind::kNone,
           "the host closes dialog \"" + dialog.name + "\"");
  run.Record(BuildStep("close", {Text(dialog.name)}));
  run.host.CallBack([&] { run.host.dialogs.Destroy(&dialog); });
}

// `seen` counts calls per operation, so the operations A, B, A become (A,1), (B,1), (A,2). Message
// entries are skipped.
std::vector<HostCall> HostCalls(const Trace& trace) {
  std::vector<HostCall> calls;
  std::map<std::string, int> seen;
  for (const TraceEntry& entry : trace.Entries())
    if (!entry.message)
      calls.push_back({entry.operation, ++seen[entry.operation]});
  return calls;
}

// `which` counts quoted texts from 0, and a backslash keeps the next character. For `"a\"b", "c"`
// with which 1, the result is "c". Fewer quotes than that gives "". An unclosed quote runs to the
// end of the text.
std::string FirstQuoted(const std::string& arguments, size_t which) {
  size_t at = 0;
  for (size_t skip = 0;; ++skip) {
    size_t open = arguments.find('"', at);
    if (open == std::string::npos) return "";
    std::string text;
    size_t i = open + 1;
    for (; i < arguments.size() && arguments[i] != '"'; ++i) {
      if (arguments[i] == '\\' && i + 1 < arguments.size()) ++i;
      text += arguments[i];
    }
    if (skip == which) return text;
    at = i + 1;
  }
}
