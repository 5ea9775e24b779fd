// The menu item that shows and hides the palette and carries its check
// mark.
#include "tests/support/palette_test.h"

namespace {

// The registration is checked twice. The trace shows the item's text as a length-prefixed record,
// "[13]" before the thirteen characters of "Quaso Palette". The host's stored item shows the same
// group, text and options.
TEST_F(PaletteTest, ItemIsRegisteredWithItsGroupTextAndOptions) {
  ASSERT_EQ(session.Startup(), 0);
  EXPECT_EQ(ArgsOf("AiAddMenuItem"),
            std::vector<std::string>{
                Ref(host.pluginRef()) +
                ", \"Quaso Palette Menu Item\", {\"Tool Palettes\", "
                "[13]\"Quaso Palette\"}, 1"});
  ASSERT_NE(Item(), nullptr);
  EXPECT_EQ(Item()->group, "Tool Palettes");
  EXPECT_EQ(Item()->text, "Quaso Palette");
  // The fourteen bytes are the thirteen characters of "Quaso Palette" plus one byte.
  EXPECT_EQ(Item()->textBytes, 14);
  // kAiMenuWantsUpdate lets the item receive the update selector, which the update cases below
  // rely on.
  EXPECT_EQ(Item()->options, kAiMenuWantsUpdate);
  // By the GlobalsView layout, field 0 of the globals block is where the plug-in keeps its menu
  // item.
  EXPECT_EQ(Globals()->field[0], Item()) << "the handle is kept";
}

// With kNone, the application-started notification is never sent, so no palette exists. With
// kForeign, the message names an item the plug-in never registered.
enum class Shown { kNone, kShown, kHidden };
enum class Handle { kOwn, kForeign };

struct MenuCase {
  const char* name;
  Shown palette;
  Handle handle;
  const char* selector;
  // When set, this replaces the host's reply to AdmDialogIsVisible. With 256, Go still hides with
  // flag 0, while Update passes 256 on unchanged.
  std::optional<HostBoolean> visibleAnswer;  // else the model's
  std::vector<std::string> wantShow;         // AdmDialogShow's flag
  // The number of AdmDialogIsVisible calls expected from the message on.
  size_t wantVisibilityQuestions;
  std::vector<std::string> wantCheck;  // AiCheckMenuItem: handle, flag
};

void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

// Go asks for visibility once and shows with the opposite flag. Update asks once and passes the
// reply to AiCheckMenuItem for the handle it was given. Go with no palette or with a foreign
// handle makes no AdmDialog call at all. Update with no palette clears the mark without asking.
const MenuCase kMenuCases[] = {
    {"go_while_shown_hides",
     Shown::kShown,
     Handle::kOwn,
     kSelectorAiGo,
     std::nullopt,
     {"0"},
     1,
     {}},
    {"go_while_hidden_shows",
     Shown::kHidden,
     Handle::kOwn,
     kSelectorAiGo,
     std::nullopt,
     {"1"},
     1,
     {}},
    {"go_with_visibility_256_hides_with_0",
     Shown::kShown,
     Handle::kOwn,
     kSelectorAiGo,
     256,
     {"0"},
     1,
     {}},
    {"go_with_foreign_handle_makes_no_call",
     Shown::kShown,
     Handle::kForeign,
     kSelectorAiGo,
     std::nullopt,
     {},
     0,
     {}},
    {"go_without_palette_makes_no_call",
     Shown::kNone,
     Handle::kOwn,
     kSelectorAiGo,
     std::nullopt,
     {},
     0,
     {}},
    {"update_while_shown_checks",
     Shown::kShown,
     Handle::kOwn,
     kSelectorAiUpdate,
     std::nullopt,
     {},
     1,
     {"own", "1"}},
    {"update_passes_visibility_256_on",
     Shown::kShown,
     Handle::kOwn,
     kSelectorAiUpdate,
     256,
     {},
     1,
     {"own", "256"}},
    {"update_while_hidden_clears",
     Shown::kHidden,
     Handle::kOwn,
     kSelectorAiUpdate,
     std::nullopt,
     {},
     1,
     {"own", "0"}},
    {"update_answers_for_the_handle_it_names",
     Shown::kShown,
     Handle::kForeign,
     kSelectorAiUpdate,
     std::nullopt,
     {},
     1,
     {"foreign", "1"}},
    {"update_without_palette_clears_without_asking",
     Shown::kNone,
     Handle::kOwn,
     kSelectorAiUpdate,
     std::nullopt,
     {},
     0,
     {"own", "0"}},
};

class Menu : public PaletteTest,
             public ::testing::WithParamInterface<MenuCase> {};

TEST_P(Menu, ShowsHidesAndChecksAsThePaletteIs) {
  const MenuCase& c = GetParam();
  ASSERT_EQ(session.Startup(), 0);
  // Only ApplicationStarted builds the palette, so kNone cases skip it and leave Palette() empty.
  // The visibility is then set directly in the host's dialog model.
  if (c.palette != Shown::kNone) {
    ASSERT_EQ(session.ApplicationStarted(), 0);
    Palette()->visible = c.palette == Shown::kShown;
  }
  // The foreign item is made in every case, so a wantCheck of "foreign" can be rendered even when
  // the message uses the plug-in's own handle.
  HostMenuItemHandle foreign = ForeignMenuItem();
  HostMenuItemHandle handle =
      c.handle == Handle::kOwn ? Item()->handle() : foreign;
  if (c.visibleAnswer) host.Answer("AdmDialogIsVisible", *c.visibleAnswer);

  // Only calls traced from here on are counted, so the calls made during start-up do not count.
  size_t mark = Mark();
  EXPECT_EQ(session.Send(kCallerAiMenu, c.selector, handle), 0);

  std::vector<std::string> shows;
  // Keeps the text after the last ", " of each AdmDialogShow argument list, which is the show
  // flag. For example, "<dialog>, 0" gives "0".
  for (const std::string& args : ArgsOf("AdmDialogShow", mark))
    shows.push_back(args.substr(args.rfind(", ") + 2));
  EXPECT_EQ(shows, c.wantShow);
  EXPECT_EQ(ArgsOf("AdmDialogIsVisible", mark).size(),
            c.wantVisibilityQuestions);
  // Visibility questions plus shows must account for every AdmDialog call, so no other dialog call
  // passes unnoticed.
  EXPECT_EQ(CallsStartingWith("AdmDialog", mark),
            c.wantVisibilityQuestions + c.wantShow.size());
  std::vector<std::string> checks;
  // Renders the expected AiCheckMenuItem arguments from the case. For example, {"own", "256"}
  // becomes the plug-in's item handle and the int32 256.
  if (!c.wantCheck.empty())
    checks.push_back(RenderArgs(
        static_cast<const void*>(
            c.wantCheck[0] == std::string("own") ? Item()->handle() : foreign),
        static_cast<int32_t>(std::stoi(c.wantCheck[1]))));
  EXPECT_EQ(ArgsOf("AiCheckMenuItem", mark), checks);
  // A host that answers 256 is an ordinary host, not a fault.
  for (const TraceEntry* call : host.trace().Calls("AdmDialogIsVisible"))
    EXPECT_FALSE(call->fault) << call->Line();
  EXPECT_EQ(session.Shutdown(), 0);
  // After Shutdown the host must report nothing unbalanced.
  EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
}

// Each test is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Messages, Menu, ::testing::ValuesIn(kMenuCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// Chosen twice, the item leaves the palette as it found it; the check mark
// follows at every opening of the menu.
class Toggle : public PaletteTest,
               public ::testing::WithParamInterface<bool> {};

// Starting shown, the loop expects hidden, then shown again. After each choice, OpenMenus must
// bring Item()->checked into line with the palette.
TEST_P(Toggle, TwoChoicesLeaveThePaletteAsItWas) {
  bool shown = GetParam();
  StartWithPalette();
  Palette()->visible = shown;
  for (bool want : {!shown, shown}) {
    EXPECT_EQ(session.ChooseMenuItem(kItemName), 0);
    EXPECT_EQ(Palette()->visible, want);
    EXPECT_EQ(session.OpenMenus(), 0);
    EXPECT_EQ(Item()->checked, want);
  }
}

INSTANTIATE_TEST_SUITE_P(From, Toggle, ::testing::Values(true, false),
                         [](const auto& info) {
                           return info.param ? "shown" : "hidden";
                         });

}  // namespace
