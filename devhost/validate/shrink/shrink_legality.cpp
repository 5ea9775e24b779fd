/*
 * Judges whether a replay behaves as a legal host would, in two ways. ActionJudge follows the
 * messages a replay actually sends, tracking start-up, shut-down and the application-started
 * notice, and keeps the first reason Hostility gives. HostileSteps reads the script's steps before
 * any replay, flagging a "fail" that FailureHostility rejects or a "send" with a foreign or
 * missing handle. Both map a caller and selector to a host action through kNamed, and
 * OwnHandleOnly reads from ActionRules whether that action needs the plug-in's own handle.
 */
#include "devhost/validate/shrink/shrink_legality.h"

#include "devhost/core/failures.h"
#include "devhost/core/trace.h"
#include "devhost/validate/session/host_actions.h"
#include "host/names.h"

namespace {

struct Named {
  const char* caller;
  const char* selector;
  HostAction action;
};

// Unload and Reload both map to kUnloadReload, so they share one rule; any pair not listed counts
// as kUnknownMessage.
const Named kNamed[] = {
    {kCallerSpInterface, kSelectorStartup, HostAction::kStartup},
    {kCallerSpInterface, kSelectorShutdown, HostAction::kShutdown},
    {kCallerSpInterface, kSelectorAbout, HostAction::kAbout},
    {kCallerAiNotifier, kSelectorAiNotify, HostAction::kApplicationStarted},
    {kCallerAiMenu, kSelectorAiUpdate, HostAction::kMenuUpdate},
    {kCallerAiMenu, kSelectorAiGo, HostAction::kMenuGo},
    {kCallerSpAccess, kSelectorUnload, HostAction::kUnloadReload},
    {kCallerSpAccess, kSelectorReload, HostAction::kUnloadReload},
};

// Messages the table names carry the plug-in's own handle when the host
// sends them itself; "send" steps are judged by their words apart.
HostAction ActionOf(const std::string& caller, const std::string& selector) {
  for (const Named& n : kNamed)
    if (caller == n.caller && selector == n.selector) return n.action;
  return HostAction::kUnknownMessage;
}

bool OwnHandleOnly(HostAction action) {
  for (const ActionRule& rule : ActionRules())
    if (rule.action == action) return rule.ownHandleOnly;
  // An action with no entry in ActionRules counts as not needing the own handle, so a send of it
  // is never flagged for a missing handle.
  return false;
}

}  // namespace

void ActionJudge::Message(const std::string& arguments) {
  // The arguments are compared whole against each pair as RenderArgsNow renders it, so a message
  // with any other arguments stays kUnknownMessage.
  HostAction action = HostAction::kUnknownMessage;
  for (const Named& n : kNamed)
    if (arguments == RenderArgsNow(n.caller, n.selector)) action = n.action;
  auto state = static_cast<PluginState>(state_);
  // A notice counts as repeated only when one already came since the last start-up, which clears
  // the flag below.
  bool repeated = action == HostAction::kApplicationStarted && notified_;
  // A message the host sends itself for an own-handle action is judged as carrying the plug-in's
  // own handle; any other is judged as carrying none.
  HandleKind handle =
      OwnHandleOnly(action) ? HandleKind::kOwn : HandleKind::kNone;
  // Hostility sees the state from before this message; the state only changes after the judgement.
  std::string why = Hostility(action, state, handle, repeated);
  // Only the first reason is kept; later hostile messages leave it as it is.
  if (hostile_.empty() && !why.empty()) hostile_ = why;
  if (action == HostAction::kStartup) {
    state_ = static_cast<int>(PluginState::kRunning);
    notified_ = false;
  } else if (action == HostAction::kShutdown) {
    state_ = static_cast<int>(PluginState::kAfterShutdown);
  } else if (action == HostAction::kApplicationStarted) {
    notified_ = true;
  }
}

std::string HostileSteps(const std::vector<ScriptStep>& steps) {
  for (const ScriptStep& step : steps) {
    // A "fail" step is judged by its first argument alone; one with no arguments passes.
    if (step.Is(StepRole::kFailsCalls) && !step.args.empty()) {
      std::string why = FailureHostility(step.Str(0));
      if (!why.empty())
        return step.Where() + ": " + step.text + " (" + why + ")";
    }
    // Only a "send" with at least a caller and a selector is judged; an optional third word names
    // the handle it passes.
    if (!step.Is(StepRole::kSendsMessage) || step.args.size() < 2) continue;
    std::string word = step.args.size() > 2 ? step.Str(2) : "";
    HostAction action = ActionOf(step.Str(0), step.Str(1));
    std::string why;
    // For example, a send of an own-handle action with no third word leaves the word empty and is
    // reported with "no handle"; with "null" it is reported with "a null handle".
    if (word == "foreign-item" || word == "foreign-notifier")
      why = "another plug-in's handle";
    else if (OwnHandleOnly(action) && word != "item" && word != "notifier")
      why = word == "null" ? "a null handle" : "no handle";
    if (!why.empty())
      return step.Where() + ": " + step.text + " (" + ActionName(action) +
             " with " + why + ")";
  }
  return "";
}
