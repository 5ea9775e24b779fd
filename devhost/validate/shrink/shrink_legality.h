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

// The first step no legal host takes ("file:line: step (why)"): a "send"
// with a handle no legal host gives (another plug-in's, or none where the
// plug-in's own is due), or a "fail" of a call that cannot tell the plug-in
// it failed (devhost/core/failures.h); "" when there is none.
std::string HostileSteps(const std::vector<ScriptStep>& steps);
