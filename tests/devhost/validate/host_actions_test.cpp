// The table of what a host may do: the default run's legal actions and the
// hostile ones a flag adds.
#include "devhost/validate/session/host_actions.h"

#include <gtest/gtest.h>

namespace {

// One row: an action taken in a plug-in state with a kind of handle, whether it was done before,
// and whether it should be legal.
struct Case {
  const char* name;
  HostAction action;
  PluginState state;
  HandleKind handle;
  bool repeated;
  bool legal;
};

// Short names keep each row of the table on two lines.
constexpr PluginState kBefore = PluginState::kBeforeStartup;
constexpr PluginState kRunning = PluginState::kRunning;
constexpr PluginState kAfter = PluginState::kAfterShutdown;

// Repetition is judged per action: a second menu go on the plug-in's own item is legal, a second
// application-started notice is hostile; a startup after shutdown and an unload before startup are
// both legal.
const Case kCases[] = {
    {"startup_before_start", HostAction::kStartup, kBefore, HandleKind::kNone,
     false, true},
    {"startup_again_after_shutdown", HostAction::kStartup, kAfter,
     HandleKind::kNone, false, true},
    {"startup_while_running", HostAction::kStartup, kRunning, HandleKind::kNone,
     false, false},
    {"shutdown_while_running", HostAction::kShutdown, kRunning,
     HandleKind::kNone, false, true},
    {"shutdown_twice", HostAction::kShutdown, kAfter, HandleKind::kNone, false,
     false},
    {"menu_go_own_item_running", HostAction::kMenuGo, kRunning,
     HandleKind::kOwn, false, true},
    {"menu_go_own_item_again", HostAction::kMenuGo, kRunning, HandleKind::kOwn,
     true, true},
    {"menu_go_foreign_item", HostAction::kMenuGo, kRunning,
     HandleKind::kForeign, false, false},
    {"menu_go_null_item", HostAction::kMenuGo, kRunning, HandleKind::kNull,
     false, false},
    {"menu_update_before_start", HostAction::kMenuUpdate, kBefore,
     HandleKind::kOwn, false, false},
    {"menu_update_after_shutdown", HostAction::kMenuUpdate, kAfter,
     HandleKind::kOwn, false, false},
    {"notify_once", HostAction::kApplicationStarted, kRunning, HandleKind::kOwn,
     false, true},
    {"notify_twice", HostAction::kApplicationStarted, kRunning,
     HandleKind::kOwn, true, false},
    {"notify_after_shutdown", HostAction::kApplicationStarted, kAfter,
     HandleKind::kOwn, false, false},
    {"unknown_message_null_handle", HostAction::kUnknownMessage, kRunning,
     HandleKind::kNull, false, true},
    {"unknown_message_foreign_handle", HostAction::kUnknownMessage, kRunning,
     HandleKind::kForeign, false, false},
    {"about_before_start", HostAction::kAbout, kBefore, HandleKind::kNone,
     false, false},
    {"unload_before_start", HostAction::kUnloadReload, kBefore,
     HandleKind::kNone, false, true},
    {"user_closes_window_after_shutdown", HostAction::kCloseDialog, kAfter,
     HandleKind::kNone, false, true},
    {"call_that_cannot_say_it_failed_failed", HostAction::kFailUnseen, kRunning,
     HandleKind::kNone, false, false},
};

class HostActions : public ::testing::TestWithParam<Case> {};

// Hostility returns an empty string for a legal action and the reason otherwise; the reason is
// printed when the expectation fails.
TEST_P(HostActions, LegalOrHostileWithAReason) {
  const Case& c = GetParam();
  std::string why = Hostility(c.action, c.state, c.handle, c.repeated);
  EXPECT_EQ(why.empty(), c.legal) << why;
}

// Each row's name becomes its test's name, so names must be unique and use only letters, digits
// and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Table, HostActions, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// Every action the table names comes with its reason and its states, so
// --list and the documentation say it.
TEST(HostActionsText, NamesEveryRuleAndAnswer) {
  // Each rule's reason and each answer must appear somewhere in RulesText.
  std::string text = RulesText();
  for (const ActionRule& rule : ActionRules())
    EXPECT_NE(text.find(rule.why), std::string::npos) << rule.name;
  for (const AnswerRule& rule : AnswerRules())
    EXPECT_NE(text.find(rule.answer), std::string::npos);
}

}  // namespace
