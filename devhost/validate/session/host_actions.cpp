/*
 * Holds the table of what a host may send a plug-in in each state, and the table of what it may
 * answer, and turns them into verdicts and text. ActionRules copies the constant array into a
 * vector once, and ActionName and Hostility scan that vector for the first row whose action
 * matches. Hostility checks in a fixed order: the state first, then the handle, then repetition,
 * and it reports the first test that fails. RulesText prints both tables and then appends the
 * failure table from devhost/core/failures.h.
 */
#include "devhost/validate/session/host_actions.h"

#include <iterator>

#include "devhost/core/failures.h"

const char* StateName(PluginState state) {
  switch (state) {
    case PluginState::kBeforeStartup:
      return "before start-up";
    case PluginState::kRunning:
      return "running";
    case PluginState::kAfterShutdown:
      return "after shut-down";
  }
  // Reached only for a value outside the three enumerators, such as an integer cast to
  // PluginState.
  return "?";
}

namespace {

// A row: the action, its name, whether it is legal before start-up, while
// running and after shut-down, whether it carries only the plug-in's own
// handle, whether once a run at most, and why.
constexpr bool kOwnHandleOnly = true, kOncePerRun = true;

// Each row's legalIn is ordered as PluginState is (before start-up, running, after shut-down),
// because Hostility indexes it with the state cast to int; reordering either one changes every
// verdict. The kFailUnseen row is false in all three states, so that action is hostile wherever it
// happens.
constexpr ActionRule kActionRules[] = {
    {HostAction::kStartup,
     "\"SP Interface\"/\"Startup\"",
     {true, false, true},
     false,
     false,
     "starts a plug-in that is not running; a second one without a "
     "shut-down between is hostile"},
    {HostAction::kShutdown,
     "\"SP Interface\"/\"Shutdown\"",
     {false, true, false},
     false,
     false,
     "ends a run, also one whose start-up answered an error; before "
     "start-up or twice is hostile"},
    {HostAction::kAbout,
     "\"SP Interface\"/\"About\"",
     {false, true, false},
     false,
     false,
     "a host shows About for a plug-in it started"},
    {HostAction::kApplicationStarted,
     "\"AI Notifier\"/\"AI Notify\"",
     {false, true, false},
     kOwnHandleOnly,
     kOncePerRun,
     "once a run, for a notifier the plug-in registered in that run; "
     "another plug-in's or a null notifier, a second notification, or one "
     "outside a run is hostile"},
    {HostAction::kMenuUpdate,
     "\"AI Menu\"/\"AI Update\"",
     {false, true, false},
     kOwnHandleOnly,
     false,
     "whenever the menus open, for an item the plug-in registered in this "
     "run; another plug-in's or a null item, or one outside a run, is "
     "hostile"},
    {HostAction::kMenuGo,
     "\"AI Menu\"/\"AI Go\"",
     {false, true, false},
     kOwnHandleOnly,
     false,
     "whenever the user chooses an item the plug-in registered in this run; "
     "another plug-in's or a null item, or one outside a run, is hostile"},
    {HostAction::kUnknownMessage,
     "a caller or selector it cannot know",
     {false, true, false},
     false,
     false,
     "a newer host sends messages an older plug-in does not know, while it "
     "runs; with another plug-in's handle or outside a run it is hostile"},
    {HostAction::kUnloadReload,
     "\"SP Access\"/\"Unload\" and \"Reload\"",
     {true, true, true},
     false,
     false,
     "between any two messages, while the plug-in holds no access "
     "reference"},
    {HostAction::kCloseDialog,
     "the user closes a window",
     {true, true, true},
     false,
     false,
     "any of the plug-in's non-modal windows, while it exists"},
    {HostAction::kPressItem,
     "the user presses an item",
     {true, true, true},
     false,
     false,
     "any item of a visible window of the plug-in; in a modal dialog, any "
     "items before OK"},
    {HostAction::kFailUnseen,
     "a host call failed that answers nothing it can read as failure",
     {false, false, false},
     false,
     false,
     "the plug-in cannot know it failed; a void call, or one whose answer "
     "names no failure"},
};

}  // namespace

// Built from the array on the first call only; every later call returns the same vector.
const std::vector<ActionRule>& ActionRules() {
  static const std::vector<ActionRule> rules(std::begin(kActionRules),
                                             std::end(kActionRules));
  return rules;
}

// Here each entry's legal flag only picks the word "legal" or "hostile" in RulesText; nothing in
// this file judges an answer by it.
const std::vector<AnswerRule>& AnswerRules() {
  static const std::vector<AnswerRule> rules = {
      {"a call that answers an error code fails, once or from then on, with "
       "any code; one that answers null for failure answers null",
       true, "fault_sweep, withheld_suites, random_messages"},
      {"a suite is missing (SpAcquireSuite fails with kHostErrSuiteNotFound "
       "('!Snf'))",
       true, "withheld_suites"},
      {"\"true\" answered as any nonzero value", true, "host_quirks"},
      {"new blocks come unfilled (any bytes)", true, "host_quirks"},
      {"stored strings at 63 characters, integers and points at their "
       "extremes, list entries longer than any buffer",
       true, "host_quirks"},
      {"a release, free or pop refused: the host keeps it", true,
       "fault_sweep (the balance is then not judged)"},
      {"a question answered yes or no failed", false,
       "it cannot fail, only lie; never done"},
      {"a call that answers nothing, or a value not named as failure, "
       "failed",
       false, "hostile random sequences only: the plug-in cannot know"},
      {"a suite acquisition that answers 0 with a null table", false,
       "never done: the interface promises a table with 0, and a plug-in "
       "may rely on it"},
  };
  return rules;
}

// Stops at the first matching row, so if an action appeared twice its later row would never be
// reached.
const char* ActionName(HostAction action) {
  for (const ActionRule& rule : ActionRules())
    if (rule.action == action) return rule.name;
  return "an action the table does not name";
}

std::string Hostility(HostAction action, PluginState state, HandleKind handle,
                      bool repeated) {
  for (const ActionRule& rule : ActionRules()) {
    if (rule.action != action) continue;
    std::string what = rule.name;
    // A row legal in no state reports its name alone. For example, kFailUnseen while kRunning
    // gives "a host call failed that answers nothing it can read as failure", with no state added.
    bool never = !rule.legalIn[0] && !rule.legalIn[1] && !rule.legalIn[2];
    // Example: kShutdown sent in kBeforeStartup finds legalIn[0] false and returns "\"SP
    // Interface\"/\"Shutdown\" before start-up".
    if (!rule.legalIn[static_cast<int>(state)])
      return never ? what : what + " " + StateName(state);
    // For rows that need the plug-in's own handle, kNone is hostile as well, and it reads as "with
    // no handle".
    if (rule.ownHandleOnly && handle != HandleKind::kOwn)
      return what + (handle == HandleKind::kNull ? " with a null handle"
                     : handle == HandleKind::kForeign
                         ? " with another plug-in's handle"
                         : " with no handle");
    // A foreign handle is hostile for every action, including rows that do not ask for the
    // plug-in's own handle.
    if (handle == HandleKind::kForeign)
      return what + " with another plug-in's handle";
    // Repetition is judged only after the state and handle pass. So a repeated notification that
    // also carries a null handle is reported for the null handle.
    if (rule.oncePerRun && repeated) return what + " a second time in one run";
    return "";
  }
  // Reached for an action that has no row.
  return "an action the table does not name";
}

std::string RulesText() {
  std::string out =
      "What a host may send (legal) in each state; anything else is hostile:\n";
  for (const ActionRule& rule : ActionRules()) {
    std::string states;
    // Runs over the three states that legalIn holds and joins the legal ones with ", ". For
    // example, kStartup yields "before start-up, after shut-down".
    for (int s = 0; s < 3; ++s)
      if (rule.legalIn[s])
        states += std::string(states.empty() ? "" : ", ") +
                  StateName(static_cast<PluginState>(s));
    if (states.empty()) states = "never";
    out +=
        "  " + std::string(rule.name) + " [" + states + "]: " + rule.why + "\n";
  }
  out += "What a host may answer:\n";
  for (const AnswerRule& rule : AnswerRules())
    out += std::string("  ") + (rule.legal ? "legal" : "hostile") + ": " +
           rule.answer + " (" + rule.why + ")\n";
  return out + FailuresText();
}
