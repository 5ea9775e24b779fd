// Whether a replayed script did only what a host that follows the interface
// may do, judged against the table of host actions. A finding of a legal
// session must stay one a legal host meets: a candidate that sends About
// before start-up shows nothing the plug-in owes anyone.
#pragma once

#include <string>
#include <vector>

#include "devhost/script/script.h"

// Judges the messages a replay sends, as they are sent: a step that sends
// nothing (a notification with no notifier) is not judged, as the
// validator's session does not judge it.
class ActionJudge {
 public:
  // A message, by its arguments as the trace renders them
  // ("\"SP Interface\", \"Startup\"").
  void Message(const std::string& arguments);
  // The first hostile message and why; empty while all were legal.
  const std::string& hostile() const { return hostile_; }

 private:
  int state_ = 0;  // PluginState
  bool notified_ = false;
  std::string hostile_;
};

// The first "send" step whose handle no legal host gives ("file:line: step
// (why)"): another plug-in's, or none where the plug-in's own is due; ""
// when there is none.
std::string HostileHandles(const std::vector<ScriptStep>& steps);
