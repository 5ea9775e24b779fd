// Dialog templates read from resource scripts: what each form of the
// script gives, every fault named with its line, and QuasoPalette's own
// script giving the templates its native build carries.
#include "devhost/formats/rc_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devhost/formats/file_path.h"
#include "devhost/formats/templates_file.h"

namespace {

// Renders templates one TemplateLine per line, so a mismatch shows as a readable text difference.
std::string Lines(const std::vector<NumberedTemplate>& templates) {
  std::string lines;
  for (const NumberedTemplate& one : templates)
    lines += TemplateLine(one) + "\n";
  return lines;
}

// Each line holds the dialog number, width and height, shown or hidden, then an ID and text per
// control. Position is dropped, and a control without text, or with a number for text, gets "".
// IDOK, IDCANCEL and IDC_STATIC give 1, 2 and -1 undefined. Doubled quotes become one, adjacent
// and wide texts join, and \0 cuts a text. WS_VISIBLE, a numeric style with that bit, or its
// absence decides shown, and NOT clears it.
TEST(RcTemplates, EachFormGivesItsTemplate) {
  struct Case {
    const char* what;
    std::string script;
    std::string lines;
  } cases[] = {
      {"nothing", "", ""},
      {"CONTROL with defines; comments, directives and other resources "
       "skipped",
       "// one\n#include <winresrc.h>\n#define IDD 16000 /* the dialog */\n"
       "#define CLASS_STATIC 0x82\n#define LONG \\\n  (1 + 2)\n"
       "#define F(x) x\nLANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US\n"
       "16000 PIPL\nBEGIN\n  1, 0L, \"Main\\0\\0\"\nEND\n"
       "5 BITMAP \"logo.bmp\"\n6 ICON icon.ico\n"
       "STRINGTABLE\nBEGIN\n  1, \"a\"\nEND\n"
       "7 MENU\nBEGIN\n  POPUP \"x\"\n  BEGIN\n    MENUITEM \"y\", 1\n  END\n"
       "END\n"
       "1 VERSIONINFO\nFILEVERSION 1,0,0,1\nBEGIN\n  BLOCK \"x\"\n  BEGIN\n"
       "  END\nEND\n"
       "IDD DIALOG 0, 0, 206, 75\nSTYLE WS_POPUP | WS_CAPTION\n"
       "CAPTION \"Quaso\"\nBEGIN\n"
       "  CONTROL 16500, 1, CLASS_STATIC, WS_CHILD | SS_BITMAP, 0, 0, LONG, "
       "79\nEND\n",
       "template 16000 206 75 hidden 1 \"\"\n"},
      {"short forms, with text and without",
       "1 DIALOG 0, 0, 10, 20\nSTYLE WS_VISIBLE\nFONT 8, \"MS Sans Serif\"\n"
       "BEGIN\n"
       "  LTEXT \"l\", 10, 1, 2, 3, 4\n  RTEXT \"r\", 11, 1, 2, 3, 4, "
       "SS_RIGHT\n"
       "  CTEXT \"c\", 12, 1, 2, 3, 4\n  DEFPUSHBUTTON \"OK\", IDOK, 1, 2, 3, "
       "4\n"
       "  PUSHBUTTON \"Cancel\", IDCANCEL, 1, 2, 3, 4, WS_TABSTOP, 0\n"
       "  GROUPBOX \"g\", 13, 1, 2, 3, 4\n  CHECKBOX \"k\", 14, 1, 2, 3, 4\n"
       "  AUTOCHECKBOX \"a\", 15, 1, 2, 3, 4\n"
       "  RADIOBUTTON \"r\", 16, 1, 2, 3, 4\n"
       "  AUTORADIOBUTTON \"a\", 17, 1, 2, 3, 4\n"
       "  EDITTEXT 18, 1, 2, 3, 4, ES_LEFT\n  COMBOBOX 19, 1, 2, 3, 4\n"
       "  LISTBOX 20, 1, 2, 3, 4\n  ICON 30, IDC_STATIC, 1, 2\n"
       "  ICON \"pic\", 21, 1, 2, 3, 4\nEND\n",
       "template 1 10 20 shown 10 \"l\" 11 \"r\" 12 \"c\" 1 \"OK\" 2 "
       "\"Cancel\" 13 \"g\" 14 \"k\" 15 \"a\" 16 \"r\" 17 \"a\" 18 \"\" 19 "
       "\"\" 20 \"\" -1 \"\" 21 \"pic\"\n"},
      {"texts: escapes, doubled quotes, joined, wide",
       "1 DIALOG 0, 0, 1, 1\nBEGIN\n"
       "  LTEXT \"a\\rb\\n\\t\\\\\\\"\" \"and \"\"c\"\"\"\n"
       "        L\"!\", 1, 0, 0, 1, 1\n"
       "  LTEXT \"cut\\0here\", 2, 0, 0, 1, 1\nEND\n",
       "template 1 1 1 hidden 1 \"a\\rb\\n\\t\\\\\\\"and \\\"c\\\"!\" 2 "
       "\"cut\"\n"},
      {"DIALOGEX, braces, numeric and cleared styles, several dialogs",
       "2 DIALOGEX 0, 0, 30, 40, 99\nSTYLE 0x10C80000\nEXSTYLE "
       "WS_EX_TOOLWINDOW\n"
       "CLASS \"Mine\"\nMENU 7\n{\n  CONTROL \"x\", -1, \"Button\", "
       "BS_PUSHBUTTON, 1, 2, 3, 4, 0, 5\n}\n"
       "3 DIALOG 0, 0, 5, 6\nSTYLE WS_VISIBLE | NOT WS_VISIBLE\nBEGIN\nEND\n"
       "4 DIALOG DISCARDABLE 0, 0, 7, 8\nSTYLE 0x80C80000\nBEGIN\nEND\n",
       "template 2 30 40 shown -1 \"x\"\ntemplate 3 5 6 hidden\n"
       "template 4 7 8 hidden\n"},
  };
  // ASSERT stops at the first case whose script fails to parse, naming it.
  for (const Case& c : cases) {
    std::vector<NumberedTemplate> read;
    std::string error;
    ASSERT_TRUE(ParseRcTemplates(c.script, "t.rc", &read, &error))
        << c.what << ": " << error;
    EXPECT_EQ(Lines(read), c.lines) << c.what;
  }
}

// Each expected error is a prefix. An unclosed comment or BEGIN is named at the line where it
// opened, and blank lines still count.
TEST(RcTemplates, EachFaultNamesItsLine) {
  struct Case {
    std::string script;
    std::string error;
  } cases[] = {
      {"/* open\n\n", "t.rc:1: the comment opened here has no */"},
      {"1 DIALOG 0, 0, 1, 1\nCAPTION \"open\n", "t.rc:2: the text opened"},
      {"1 DIALOG 0, 0, 1, 1\nCAPTION \"a\\qb\"\n",
       "t.rc:2: unknown escape \\q"},
      {"1 DIALOG 0, 0, 0x100000000, 1\n", "t.rc:1: the number 0x100000000"},
      {"1 DIALOG 0, 0, 12ab, 1\n", "t.rc:1: \"12ab\" is not a number"},
      {"1 DIALOG 0, 0, 1, 1 @\n", "t.rc:1: unexpected character '@'"},
      {"IDD_X DIALOG 0, 0, 1, 1\nBEGIN\nEND\n",
       "t.rc:1: dialog IDD_X has no number; #define IDD_X as one"},
      {"\"NAMED\" DIALOG 0, 0, 1, 1\n", "t.rc:1: dialog \"NAMED\" is named by"},
      {"1 DIALOG 0, 0, 1\nBEGIN\nEND\n", "t.rc:2: expected ','"},
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"x\", 1, 0, 0, 1, 1\n",
       "t.rc:2: the BEGIN here has no END"},
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\n\n  LTEXT \"x\", 1, 5, 5\nEND\n",
       "t.rc:4: LTEXT takes text, id, x, y, width, height"},
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  CONTROL \"x\", 1, 0, 0, 1, 1\nEND\n",
       "t.rc:3: CONTROL takes text, id, class, style, x, y, width, height"},
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  BUTTON \"x\", 1, 0, 0, 1, 1\nEND\n",
       "t.rc:3: \"BUTTON\" is not a control"},
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"x\", IDC_X, 0, 0, 1, 1\nEND\n",
       "t.rc:3: the control ID IDC_X is not defined; #define it"},
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"x\", \"y\", 0, 0, 1, 1\nEND\n",
       "t.rc:3: the control ID is a text"},
      {"1 DIALOG 0, 0, 1, 1\nTITLE \"x\"\nBEGIN\nEND\n",
       "t.rc:2: \"TITLE\" is not a dialog statement"},
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n\n1 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n",
       "t.rc:5: dialog 1 is defined again (first at line 1)"},
      {"#define A B\n#define B A\n1 DIALOG 0, 0, A, 1\n",
       "t.rc:3: #define B is not a value: A is defined through itself"},
      {"#define E\n1 DIALOG 0, 0, E, 1\n", "t.rc:2: #define E is not a value"},
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"x\", 1, 0, 0, 1,\n",
       "t.rc:3: a value is missing at the end"},
      {", 1 DIALOG\n", "t.rc:1: unexpected ',' where a resource starts"},
      {"5 BITMAP\n", "t.rc:1: after the resource type BITMAP comes a file"},
      {"5\n", "t.rc:1: \"5\" stands alone"},
  };
  for (const Case& c : cases) {
    std::vector<NumberedTemplate> read;
    std::string error;
    EXPECT_FALSE(ParseRcTemplates(c.script, "t.rc", &read, &error)) << c.script;
    // `rfind(c.error, 0) == 0` holds only when the error starts with the expected text.
    EXPECT_EQ(error.rfind(c.error, 0), 0u)
        << c.script << "\ngave: " << error << "\nexpected: " << c.error;
  }
}

// The native build's templates file follows the resource script the
// Windows build compiles; a dialog changed in one and not the other shows.
TEST(RcTemplates, QuasoPaletteScriptGivesTheNativeTemplates) {
  // Reads QuasoPalette's resource script and the checked-in native templates file, then compares
  // their rendered lines.
  std::string script, error;
  const std::string rc =
      std::string(QUASO_SOURCE_DIR) + "/plugin/resources/QuasoPalette.rc";
  ASSERT_TRUE(ReadWholeFile(rc, &script));
  std::vector<NumberedTemplate> fromScript, fromFile;
  ASSERT_TRUE(ParseRcTemplates(script, rc, &fromScript, &error)) << error;
  ASSERT_TRUE(LoadTemplatesFile(
      std::string(QUASO_SOURCE_DIR) + "/sessions/native-templates.txt",
      &fromFile, &error))
      << error;
  // Comparing the rendered text shows which dialog differs between the two.
  EXPECT_EQ(Lines(fromScript), Lines(fromFile));
}

}  // namespace
