// The validator's standard session: what any host does with a plug-in of
// this interface in a short working day. It knows nothing of a particular
// plug-in: it chooses whatever menu items the plug-in added and notifies
// whatever notifiers it registered.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "devhost/validate/session/session_harness.h"

// The kinds of message the standard session sends.
enum class MessageKind {
  kStartup,
  kApplicationStarted,
  kMenusOpen,
  kMenuChosen,
  kAbout,
  kUnknownSelector,
  kShutdown,
  // Not messages: the user at the plug-in's windows, whose procedures run.
  kPressItems,
  kCloseDialogs,
};
// The kinds the standard session sends.
const std::vector<MessageKind>& MessageKinds();
const char* KindName(MessageKind kind);

// Start-up, the application starts, the menus open, each of the plug-in's
// items is chosen twice (the menus opening after each), About, a selector
// the plug-in cannot know, shut-down. `around` runs before (true) and
// after (false) each message of a kind.
void StandardSession(
    SessionRun& run,
    const std::function<void(MessageKind, bool before)>& around = nullptr);

// The windows' lives: start-up, the application starts (when plug-ins make
// their palettes), the user presses every item of each of the plug-in's
// visible windows, the menus open and each item is chosen once, the user
// closes each of its windows, the menus open and each item is chosen once
// more, shut-down. Every procedure a window has runs.
void DialogsLife(
    SessionRun& run,
    const std::function<void(MessageKind, bool before)>& around = nullptr);

// The plug-in's own live non-modal dialogs (only the visible ones).
std::vector<ModelDialog*> OwnDialogs(SessionRun& run, bool visibleOnly);
// The user presses item `id` of `dialog`, or closes it: taken, recorded,
// and run as the host runs the plug-in's procedures.
void UserPresses(SessionRun& run, ModelDialog& dialog, int32_t id);
void UserCloses(SessionRun& run, ModelDialog& dialog);

// Host calls of a trace in order, the messages left out: each as
// its operation and its number among the calls of that operation (from 1).
struct HostCall {
  std::string operation;
  int nth;
};
std::vector<HostCall> HostCalls(const Trace& trace);

// The first quoted text of rendered arguments, unquoted ("" when none).
std::string FirstQuoted(const std::string& arguments, size_t which = 0);
