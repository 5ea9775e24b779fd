// What a host that follows the interface may do to a plug-in, written down
// once. Every action the validator takes is judged here: legal actions are
// what any host may send or answer, and a plug-in must survive them; hostile
// ones (messages out of their time, handles never registered, null handles,
// repeated notifications) only a confused or malicious host does. The
// default run takes legal actions only; --hostile adds the others, and each
// finding says which kind of session found it.
#pragma once

#include <string>
#include <vector>

// The plug-in's state as the host sees it.
enum class PluginState {
  kBeforeStartup,  // loaded, never started
  kRunning,        // "Startup" sent (whatever it answered), no "Shutdown" yet
  kAfterShutdown,  // "Shutdown" sent
};
const char* StateName(PluginState state);

// What the host does.
enum class HostAction {
  kStartup,
  kShutdown,
  kAbout,
  kApplicationStarted,  // "AI Notifier"/"AI Notify" for a notifier
  kMenuUpdate,          // "AI Menu"/"AI Update" for a menu item
  kMenuGo,              // "AI Menu"/"AI Go" for a menu item
  kUnknownMessage,      // a caller or selector the interface does not name
  kUnloadReload,        // "Unload", the library goes and comes back, "Reload"
  kCloseDialog,         // the user closes one of the plug-in's windows
  kPressItem,           // the user presses an item of a visible window
  // A host call failed that cannot tell the plug-in it failed
  // (devhost/core/failures.h): hostile wherever it happens.
  kFailUnseen,
};

// The handle a message carries at byte 16 of its record.
enum class HandleKind {
  kNone,     // the message carries none
  kOwn,      // one the plug-in registered in this run
  kForeign,  // another plug-in's
  kNull,     // null
};

struct ActionRule {
  HostAction action;
  const char* name;
  // Legal in each state, indexed by PluginState.
  bool legalIn[3];
  // The handles it may carry when legal; kNone: carries none that matters.
  bool ownHandleOnly;
  // Once a run at most (a second is hostile).
  bool oncePerRun;
  const char* why;
};

// The table of messages and user actions.
const std::vector<ActionRule>& ActionRules();

// What a host may answer: each line a kind of answer and whether it is
// legal. For the documentation and --list; the tests that give these
// answers name them. Which calls may fail, and how, is the table of
// devhost/core/failures.h, which --list prints after these.
struct AnswerRule {
  const char* answer;
  bool legal;
  const char* why;
};
const std::vector<AnswerRule>& AnswerRules();

// The action's name in the table.
const char* ActionName(HostAction action);

// Empty when `action` in `state` with `handle` is legal (`repeated`: the
// run has seen it before); otherwise why it is hostile.
std::string Hostility(HostAction action, PluginState state, HandleKind handle,
                      bool repeated);

// The tables as text, for --list.
std::string RulesText();
