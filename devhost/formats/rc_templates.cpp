/*
 * Reads the dialogs of a resource script and writes them as template lines for the native build. A
 * Lexer turns the whole script into tokens and, as it goes, stores each simple #define's tokens in
 * a shared map. A Parser then walks the tokens: it keeps each DIALOG or DIALOGEX as a
 * NumberedTemplate (its ID, its size, whether it starts visible, and each control's ID and text)
 * and steps over every other resource. Values are worked out as the parser meets them, with
 * defines expanded by nested Parsers over the stored tokens. ParseRcTemplates joins the two stages
 * and reports a fault as origin:line: why, and ConvertRcToTemplates adds the file reading and
 * writing around it.
 */
#include "devhost/formats/rc_templates.h"

#include <stdint.h>

#include <map>
#include <utility>

#include "devhost/formats/file_path.h"
#include "devhost/formats/text.h"

namespace {

// kWord is a name, kNumber a literal with its value in `number`, kText a quoted text with its
// escapes already applied, and kMark a single punctuation character.
enum class Kind { kWord, kNumber, kText, kMark };

struct Token {
  Kind kind = Kind::kMark;
  std::string text;  // the word, the text's characters, or the mark
  // Set only for kNumber, and at most 0xFFFFFFFF, because the lexer refuses any larger literal.
  int64_t number = 0;
  int line = 0;
};

using Defines = std::map<std::string, std::vector<Token>>;

// A define may name another; this many steps deep is a loop, and this many
// in one script is more than a script means.
constexpr int kDefineDepth = 16;
constexpr int kExpansions = 10000;
// The style bit that a STYLE statement is tested for; KnownName hands out this same value for
// WS_VISIBLE.
constexpr int64_t kWsVisible = 0x10000000;

// Names a script takes from the system's headers, which are not read.
bool KnownName(const std::string& word, int64_t* value) {
  // Only these names have values without a #define. Any other unknown word is read as 0 and
  // recorded in Value::unknown.
  static const std::pair<const char*, int64_t> known[] = {
      {"IDOK", 1},    {"IDCANCEL", 2},    {"IDABORT", 3},
      {"IDRETRY", 4}, {"IDIGNORE", 5},    {"IDYES", 6},
      {"IDNO", 7},    {"IDC_STATIC", -1}, {"WS_VISIBLE", kWsVisible},
  };
  for (const auto& [name, number] : known)
    if (word == name) {
      *value = number;
      return true;
    }
  return false;
}

bool IsWordStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsWordPart(char c) {
  // '.' counts as part of a word, so a bare file name such as app.ico lexes as one word, and a
  // number followed by '.' is refused by Number.
  return IsWordStart(c) || (c >= '0' && c <= '9') || c == '.';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits the script into tokens, keeping the defines apart.
class Lexer {
 public:
  // Holds a reference to `text`, which must outlive the Lexer. Defines found while lexing go
  // straight into *defines.
  Lexer(const std::string& text, Defines* defines)
      : text_(text), defines_(defines) {}

  // On a fault, *line is the line the lexer stood on when it stopped, or for an unclosed comment
  // the line where that comment opened.
  bool Run(std::vector<Token>* out, std::string* why, int* line) {
    bool ok = Tokens(false, out);
    *why = why_;
    *line = line_;
    return ok;
  }

 private:
  // The tokens up to the end, or with `directive` to the end of the line.
  bool Tokens(bool directive, std::vector<Token>* out) {
    // A directive counts only where '#' is the first non-blank character of a line. The first
    // token clears lineStart, so in "x #define" the '#' fails as an unexpected character.
    bool lineStart = true;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        // The newline is left for the outer loop, which counts the line and then sees a fresh line
        // start.
        if (directive) return true;
        ++line_;
        ++pos_;
        lineStart = true;
        continue;
      }
      // Inside a directive, a backslash before a newline joins the next line: the line is counted
      // but the directive does not end there.
      if (c == '\\' && directive && Peek(1) == '\n') {
        ++line_;
        pos_ += 2;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
        continue;
      }
      if (c == '/' && Peek(1) == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        continue;
      }
      if (c == '/' && Peek(1) == '*') {
        if (!SkipComment()) return false;
        continue;
      }
      if (c == '#' && lineStart && !directive) {
        if (!Directive()) return false;
        continue;
      }
      lineStart = false;
      Token token;
      token.line = line_;
      // L"..." is read as a plain text, and the L is dropped.
      if (c == '"' || (c == 'L' && Peek(1) == '"')) {
        if (!Text(&token)) return false;
      } else if (IsDigit(c)) {
        if (!Number(&token)) return false;
      } else if (IsWordStart(c)) {
        token.kind = Kind::kWord;
        while (pos_ < text_.size() && IsWordPart(text_[pos_]))
          token.text += text_[pos_++];
      } else if (std::string(",|{}()+-~&!").find(c) != std::string::npos) {
        token.kind = Kind::kMark;
        token.text = c;
        ++pos_;
      } else {
        // Any other character, such as '=' or ';', stops the whole read.
        return Fail(std::string("unexpected character '") + c + "'");
      }
      out->push_back(std::move(token));
    }
    return true;
  }

  char Peek(size_t ahead) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }

  bool Fail(const std::string& why) {
    why_ = why;
    return false;
  }

  bool SkipComment() {
    // An unclosed comment is reported on the line that opened it, not on the last line of the
    // script.
    int opened = line_;
    pos_ += 2;
    while (pos_ + 1 < text_.size() &&
           !(text_[pos_] == '*' && text_[pos_ + 1] == '/')) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
    if (pos_ + 1 >= text_.size()) {
      line_ = opened;
      return Fail("the comment opened here has no */");
    }
    pos_ += 2;
    return true;
  }

  // "#define NAME value" is kept (a macro with arguments is not); every
  // other directive (#include, #if, #pragma) is skipped with its line.
  bool Directive() {
    // Blanks are allowed after '#', so "#  define X 1" is a define too.
    ++pos_;
    while (Peek(0) == ' ' || Peek(0) == '\t') ++pos_;
    std::string name;
    while (pos_ < text_.size() && IsWordPart(text_[pos_]))
      name += text_[pos_++];
    if (name == "define") {
      while (Peek(0) == ' ' || Peek(0) == '\t') ++pos_;
      std::string macro;
      while (pos_ < text_.size() && IsWordPart(text_[pos_]))
        macro += text_[pos_++];
      if (macro.empty()) return Fail("#define needs a name");
      std::vector<Token> body;
      // A macro with arguments, or one whose value is no tokens of a
      // script, stays undefined: using it is the fault.
      if (Peek(0) != '(') {
        // The body is lexed as the rest of the line. If that fails (for example on a '#' or '='
        // inside it), the position, the line and the message are all rewound, the line is skipped,
        // and the name stays undefined.
        size_t start = pos_;
        int line = line_;
        if (Tokens(true, &body)) {
          (*defines_)[macro] = std::move(body);
          return true;
        }
        pos_ = start;
        line_ = line;
        why_.clear();
      }
    }
    // Reached for every other directive, for a macro with arguments and for a body that failed to
    // lex.
    SkipLine();
    return true;
  }

  // The rest of a directive's line, continuations included.
  void SkipLine() {
    while (pos_ < text_.size() && text_[pos_] != '\n') {
      // A backslash before a newline carries the skip into the next line, and that line is counted
      // in line_.
      if (text_[pos_] == '\\' && Peek(1) == '\n') {
        ++line_;
        ++pos_;
      }
      ++pos_;
    }
  }

  bool Text(Token* token) {
    token->kind = Kind::kText;
    if (text_[pos_] == 'L') ++pos_;
    ++pos_;
    for (;;) {
      // A text may not span lines: reaching the end of the script or a newline before the closing
      // quote fails.
      if (pos_ >= text_.size() || text_[pos_] == '\n')
        return Fail("the text opened here has no closing \"");
      char c = text_[pos_++];
      if (c == '"') {
        // A quote that is not followed by another quote closes the text: "a""b" gives a"b.
        if (Peek(0) != '"') return true;
        token->text += '"';  // "" stands for one quote
        ++pos_;
        continue;
      }
      if (c != '\\') {
        token->text += c;
        continue;
      }
      // At the end of the script Peek gives '\0', which falls to the default case and fails. Case
      // '0' matches the character '0', not a null byte.
      char e = Peek(0);
      ++pos_;
      switch (e) {
        case 'r':
          token->text += '\r';
          break;
        case 'n':
          token->text += '\n';
          break;
        case 't':
          token->text += '\t';
          break;
        case '0':
          token->text += '\0';
          break;
        case '\\':
        case '"':
          token->text += e;
          break;
        default:
          --pos_;
          return Fail(std::string("unknown escape \\") + (e ? e : ' ') +
                      " in a text; write \\r \\n \\t \\0 \\\\ \\\" or \"\"");
      }
    }
  }

  bool Number(Token* token) {
    token->kind = Kind::kNumber;
    size_t start = pos_;
    int base = 10;
    // 0x or 0X switches to hexadecimal; every other literal is decimal, so 010 is ten.
    if (text_[pos_] == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
      base = 16;
      pos_ += 2;
    }
    size_t digits = pos_;
    uint64_t value = 0;
    while (pos_ < text_.size() && HexValue(text_[pos_]) >= 0 &&
           (base == 16 || IsDigit(text_[pos_]))) {
      value = value * base + static_cast<uint64_t>(HexValue(text_[pos_++]));
      // Checking after every digit keeps the value at most 0xFFFFFFFF before the next multiply by
      // at most 16, so the uint64_t never wraps. 4294967296 fails at its last digit.
      if (value > 0xFFFFFFFFu)
        return Fail("the number " + text_.substr(start, pos_ - start) +
                    "... does not fit in 32 bits");
    }
    // The C suffixes u, U, l and L, in any mix, are skipped: 10UL reads as 10.
    while (pos_ < text_.size() && (text_[pos_] == 'L' || text_[pos_] == 'l' ||
                                   text_[pos_] == 'U' || text_[pos_] == 'u'))
      ++pos_;
    // A bare 0x, or a literal that runs into letters or a dot as in 12ab or 1.5, is refused with
    // the whole word quoted.
    if (pos_ == digits || (pos_ < text_.size() && IsWordPart(text_[pos_]))) {
      while (pos_ < text_.size() && IsWordPart(text_[pos_])) ++pos_;
      return Fail("\"" + text_.substr(start, pos_ - start) +
                  "\" is not a number");
    }
    token->number = static_cast<int64_t>(value);
    // Keeps the literal as written, such as 0x10, for messages.
    token->text = text_.substr(start, pos_ - start);
    return true;
  }

  const std::string& text_;
  Defines* defines_;
  size_t pos_ = 0;
  int line_ = 1;
  std::string why_;
};

// A value read from the script; `unknown` names the first word in it that
// neither the script nor the system's names define.
struct Value {
  // A lone IDC_STATIC gives -1 here, while any value that passed through an operator is masked
  // into 0..0xFFFFFFFF.
  int64_t number = 0;
  // Empty when every word was known. Only the first unknown word is kept, and the number counts it
  // as 0.
  std::string unknown;
};

// One argument of a statement: a text (adjacent texts joined) or a value.
struct Argument {
  bool isText = false;
  std::string text;
  Value value;
  int line = 0;
};

// A short form of a control: how many arguments it takes, whether the
// first is its text, and where its ID stands.
struct ControlForm {
  const char* name;
  bool hasText;
  // fewest and most count the comma-separated arguments, the text included.
  size_t fewest;
  size_t most;
  const char* usage;
};

const ControlForm kControlForms[] = {
    {"CONTROL", true, 8, 10,
     "text, id, class, style, x, y, width, height [, exstyle [, helpid]]"},
    {"ICON", true, 4, 8,
     "text, id, x, y [, width, height [, style [, exstyle]]]"},
    {"EDITTEXT", false, 5, 7, "id, x, y, width, height [, style [, exstyle]]"},
    {"COMBOBOX", false, 5, 7, "id, x, y, width, height [, style [, exstyle]]"},
    {"LISTBOX", false, 5, 7, "id, x, y, width, height [, style [, exstyle]]"},
    {"SCROLLBAR", false, 5, 7, "id, x, y, width, height [, style [, exstyle]]"},
};
const char* const kTextForms[] = {
    "LTEXT",       "RTEXT",           "CTEXT",    "DEFPUSHBUTTON",
    "PUSHBUTTON",  "GROUPBOX",        "CHECKBOX", "AUTOCHECKBOX",
    "RADIOBUTTON", "AUTORADIOBUTTON", "STATE3",   "AUTO3STATE",
    "PUSHBOX",     "DEFPUSHBOX"};
// Shared by every name in kTextForms; FindControlForm copies it and fills in the name that
// matched.
const ControlForm kTextForm = {
    "", true, 6, 8, "text, id, x, y, width, height [, style [, exstyle]]"};

bool FindControlForm(const std::string& word, ControlForm* form) {
  for (const ControlForm& f : kControlForms)
    if (word == f.name) {
      *form = f;
      return true;
    }
  for (const char* name : kTextForms)
    if (word == name) {
      *form = kTextForm;
      form->name = name;
      return true;
    }
  return false;
}

bool IsMemoryFlag(const std::string& word) {
  // Load and memory options that may stand between a resource's type and its data. They carry no
  // value here.
  for (const char* flag :
       {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE", "PURE",
        "IMPURE", "SHARED", "NONSHARED"})
    if (word == flag) return true;
  return false;
}

class Parser {
 public:
  Parser(const std::vector<Token>& tokens, const Defines& defines, int depth,
         int* expansions)
      : tokens_(tokens),
        defines_(defines),
        depth_(depth),
        expansions_(expansions) {}

  // Reads resources until the tokens run out. The only entries pushed to *out are finished
  // dialogs, and a fault stops the read at once.
  bool Script(std::vector<NumberedTemplate>* out) {
    std::map<int32_t, int> seen;  // dialog ID, its line
    while (!AtEnd()) {
      const Token& first = tokens_[pos_];
      // A top-level LANGUAGE takes two values and names no resource.
      if (IsWord("LANGUAGE")) {
        ++pos_;
        Value ignored;
        if (!Expression(&ignored) || !Expect(",") || !Expression(&ignored))
          return false;
        continue;
      }
      if (IsWord("STRINGTABLE")) {
        ++pos_;
        if (!SkipToBlock("STRINGTABLE")) return false;
        continue;
      }
      if (first.kind == Kind::kMark)
        return Fail(first.line,
                    "unexpected '" + first.text + "' where a resource starts");
      // Any word, number or text may name a resource; only a dialog's ID is checked, by DialogId.
      ++pos_;
      if (AtEnd() || tokens_[pos_].kind == Kind::kMark)
        return Fail(first.line, "\"" + first.text +
                                    "\" stands alone; a resource is ID TYPE "
                                    "then its data");
      const Token& type = tokens_[pos_++];
      if (type.kind == Kind::kWord &&
          (type.text == "DIALOG" || type.text == "DIALOGEX")) {
        NumberedTemplate one;
        if (!DialogId(first, &one.id) || !Dialog(&one.info)) return false;
        // The map keeps the first line of each ID, so a second DIALOG 100 points back to where the
        // first one stood.
        auto [where, added] = seen.insert({one.id, first.line});
        if (!added)
          return Fail(first.line, "dialog " + std::to_string(one.id) +
                                      " is defined again (first at line " +
                                      std::to_string(where->second) + ")");
        out->push_back(std::move(one));
      } else if (!SkipResource(type)) {
        return false;
      }
    }
    return true;
  }

  // A whole expression of these tokens (a define's value).
  bool WholeExpression(Value* value) {
    // Used on a define's tokens. Anything left over is a fault, so #define X 1 2 is not a value.
    if (!Expression(value)) return false;
    if (!AtEnd())
      return Fail(tokens_[pos_].line,
                  "unexpected \"" + tokens_[pos_].text + "\"");
    return true;
  }

  int failLine() const { return failLine_; }
  const std::string& why() const { return why_; }

 private:
  bool AtEnd() const { return pos_ >= tokens_.size(); }
  int Line() const {
    if (tokens_.empty()) return 1;
    return AtEnd() ? tokens_.back().line : tokens_[pos_].line;
  }
  bool IsWord(const char* word) const {
    return !AtEnd() && tokens_[pos_].kind == Kind::kWord &&
           tokens_[pos_].text == word;
  }
  bool IsMark(const char* mark) const {
    return !AtEnd() && tokens_[pos_].kind == Kind::kMark &&
           tokens_[pos_].text == mark;
  }
  bool IsBegin() const { return IsWord("BEGIN") || IsMark("{"); }
  bool IsEnd() const { return IsWord("END") || IsMark("}"); }

  // Only the first fault is kept. Callers on the way out may call Fail again with broader
  // messages, and those are dropped, so the message names the innermost cause.
  bool Fail(int line, const std::string& why) {
    if (why_.empty()) {
      failLine_ = line;
      why_ = why;
    }
    return false;
  }

  bool Expect(const char* mark) {
    if (IsMark(mark)) {
      ++pos_;
      return true;
    }
    return Fail(Line(), std::string("expected '") + mark + "'" +
                            (AtEnd() ? " before the end of the script"
                                     : ", not \"" + tokens_[pos_].text + "\""));
  }

  // A number, or a word that the defines or KnownName give a value, is accepted, and the value is
  // cut to int32_t.
  bool DialogId(const Token& id, int32_t* out) {
    Value value;
    if (id.kind == Kind::kText)
      return Fail(id.line, "dialog \"" + id.text +
                               "\" is named by a text; the host finds "
                               "dialogs by number: give it one");
    if (!Term(id, &value)) return false;
    if (!value.unknown.empty())
      return Fail(id.line, "dialog " + id.text + " has no number; #define " +
                               id.text + " as one");
    *out = static_cast<int32_t>(value.number);
    return true;
  }

  // Everything after ID TYPE of a resource the host does not read here.
  bool SkipResource(const Token& type) {
    while (!AtEnd() && tokens_[pos_].kind == Kind::kWord &&
           IsMemoryFlag(tokens_[pos_].text))
      ++pos_;
    if (IsBegin()) return SkipBlock();
    // One or more adjacent texts form a file name, as in IDI_APP ICON "app.ico".
    if (!AtEnd() && tokens_[pos_].kind == Kind::kText) {
      while (!AtEnd() && tokens_[pos_].kind == Kind::kText) ++pos_;
      return true;
    }
    // These types may carry options before their BEGIN, so everything up to that BEGIN is skipped.
    for (const char* blockType :
         {"MENU", "MENUEX", "VERSIONINFO", "ACCELERATORS", "RCDATA", "DLGINIT",
          "TOOLBAR"})
      if (type.text == blockType) return SkipToBlock(blockType);
    // An unquoted word such as app.ico is taken as the file name.
    if (!AtEnd() && tokens_[pos_].kind == Kind::kWord) {
      ++pos_;  // a file name without quotes
      return true;
    }
    return Fail(type.line, "after the resource type " + type.text +
                               " comes a file name or BEGIN");
  }

  bool SkipToBlock(const char* what) {
    int line = Line();
    while (!AtEnd() && !IsBegin()) ++pos_;
    if (AtEnd()) return Fail(line, std::string(what) + " has no BEGIN");
    return SkipBlock();
  }

  bool SkipBlock() {
    // Starts on a BEGIN. It counts BEGIN or '{' up and END or '}' down, so nested blocks and mixed
    // spellings close together, and it stops just past the matching END.
    int opened = Line();
    int depth = 0;
    do {
      if (AtEnd()) return Fail(opened, "the BEGIN here has no END");
      if (IsBegin()) ++depth;
      if (IsEnd()) --depth;
      ++pos_;
    } while (depth > 0);
    return true;
  }

  // x, y, width, height [, helpid], the statements, then the controls.
  bool Dialog(DialogTemplateInfo* info) {
    while (!AtEnd() && tokens_[pos_].kind == Kind::kWord &&
           IsMemoryFlag(tokens_[pos_].text))
      ++pos_;
    // x and y are checked but kept nowhere; only width and height reach the template.
    int32_t box[4] = {};
    const char* names[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i)
      if ((i > 0 && !Expect(",")) || !Number(names[i], &box[i])) return false;
    int32_t helpId = 0;
    // The comma operator steps over the ',' before the help ID is read; only a DIALOGEX header
    // carries one.
    if (IsMark(",") && (++pos_, !Number("help ID", &helpId))) return false;
    info->width = box[2];
    info->height = box[3];
    // Statements run until BEGIN, and each call consumes one whole statement or fails.
    while (!IsBegin()) {
      if (AtEnd()) return Fail(Line(), "the dialog has no BEGIN");
      if (!DialogStatement(info)) return false;
    }
    int opened = Line();
    ++pos_;
    // Each pass reads one control; the matching END or '}' ends the dialog and is stepped over.
    while (!IsEnd()) {
      if (AtEnd()) return Fail(opened, "the BEGIN here has no END");
      if (!Control(info)) return false;
    }
    ++pos_;
    return true;
  }

  bool DialogStatement(DialogTemplateInfo* info) {
    const Token& word = tokens_[pos_];
    std::vector<Argument> args;
    Value ignored;
    if (word.kind != Kind::kWord)
      return Fail(word.line,
                  "unexpected \"" + word.text + "\" in a dialog's statements");
    ++pos_;
    // Unknown style names count as 0 and are not refused, so STYLE WS_CHILD | WS_VISIBLE still
    // sets visible from its one known bit. A dialog with no STYLE keeps whatever info->visible
    // already held.
    if (word.text == "STYLE") {
      Value style;
      if (!Expression(&style)) return false;
      info->visible = (style.number & kWsVisible) != 0;
      return true;
    }
    if (word.text == "EXSTYLE" || word.text == "CHARACTERISTICS" ||
        word.text == "VERSION")
      return Expression(&ignored);
    // Their arguments are read and dropped. A text caption or font name is allowed here, unlike in
    // a value.
    if (word.text == "CAPTION" || word.text == "FONT" || word.text == "CLASS")
      return Arguments(&args);
    if (word.text == "LANGUAGE")
      return Expression(&ignored) && Expect(",") && Expression(&ignored);
    // MENU takes the next token, whatever its kind.
    if (word.text == "MENU") {
      if (AtEnd()) return Fail(word.line, "MENU needs a name");
      ++pos_;
      return true;
    }
    return Fail(word.line, "\"" + word.text +
                               "\" is not a dialog statement: STYLE, "
                               "CAPTION, FONT, EXSTYLE, CLASS, MENU or "
                               "LANGUAGE, then BEGIN");
  }

  bool Control(DialogTemplateInfo* info) {
    const Token& word = tokens_[pos_];
    ControlForm form;
    if (word.kind != Kind::kWord || !FindControlForm(word.text, &form))
      return Fail(word.line, "\"" + word.text +
                                 "\" is not a control: CONTROL, LTEXT, "
                                 "PUSHBUTTON, EDITTEXT and the other forms, "
                                 "or END");
    ++pos_;
    std::vector<Argument> args;
    if (!Arguments(&args)) return false;
    if (args.size() < form.fewest || args.size() > form.most)
      return Fail(word.line, std::string(form.name) + " takes " + form.usage +
                                 " (" + std::to_string(args.size()) +
                                 " given)");
    // Data a DIALOGEX control may carry.
    if (IsBegin() && !SkipBlock()) return false;
    // With a text first, the ID is the second argument: LTEXT "Name:", IDC_STATIC, 5, 5, 40, 8
    // gives the ID -1.
    size_t at = form.hasText ? 1 : 0;
    int32_t id = 0;
    if (!Known(args[at], "control ID", &id)) return false;
    // Geometry: CONTROL has class and style before it.
    size_t geometry = at + 1 + (std::string(form.name) == "CONTROL" ? 2 : 0);
    // Geometry starts at index 4 for CONTROL (text, id, class, style), at 1 for EDITTEXT and at 2
    // for LTEXT. ICON checks only x and y, and i < args.size() stops at the arguments actually
    // given.
    size_t count = std::string(form.name) == "ICON" ? 2 : 4;
    for (size_t i = geometry; i < geometry + count && i < args.size(); ++i) {
      int32_t ignored = 0;
      if (!Known(args[i], "control position or size", &ignored)) return false;
    }
    std::string text;
    // The text is cut at its first \0, so "OK\0x" keeps OK. A text form whose first argument is a
    // number gets an empty text.
    if (form.hasText && args[0].isText)
      text = args[0].text.substr(0, args[0].text.find('\0'));
    info->items.push_back({id, text});
    return true;
  }

  // A value that must be a number the script or the system defines.
  bool Known(const Argument& arg, const char* what, int32_t* out) {
    if (arg.isText)
      return Fail(arg.line, std::string("the ") + what + " is a text, \"" +
                                arg.text + "\"; it must be a number");
    if (!arg.value.unknown.empty())
      return Fail(arg.line, std::string("the ") + what + " " +
                                arg.value.unknown +
                                " is not defined; #define it as a number");
    *out = static_cast<int32_t>(arg.value.number);
    return true;
  }

  bool Number(const char* what, int32_t* out) {
    Argument arg;
    // The line is taken before the expression is read, so a fault names the line where the value
    // began.
    arg.line = Line();
    return Expression(&arg.value) && Known(arg, what, out);
  }

  // Arguments separated by commas.
  bool Arguments(std::vector<Argument>* args) {
    do {
      // Every pass after the first steps over the ',' that IsMark found. Adjacent texts join into
      // one argument, so "ab" "cd" gives abcd.
      if (!args->empty()) ++pos_;
      Argument arg;
      arg.line = Line();
      if (!AtEnd() && tokens_[pos_].kind == Kind::kText) {
        arg.isText = true;
        while (!AtEnd() && tokens_[pos_].kind == Kind::kText)
          arg.text += tokens_[pos_++].text;
      } else if (!Expression(&arg.value)) {
        return false;
      }
      args->push_back(std::move(arg));
    } while (IsMark(","));
    return true;
  }

  // Terms joined by | + - & from left to right; NOT x clears x's bits.
  bool Expression(Value* value) {
    // There is no precedence: 1 + 2 | 4 & 1 is ((1 + 2) | 4) & 1, which is 1.
    if (!Unary(value)) return false;
    for (;;) {
      Value right;
      if (IsMark("|") && pos_ + 1 < tokens_.size() &&
          tokens_[pos_ + 1].kind == Kind::kWord &&
          tokens_[pos_ + 1].text == "NOT")
        ++pos_;  // "| NOT x" clears x's bits as "NOT x" does
      // A bare NOT between terms clears the right-hand side's bits from the value so far: 0x13 NOT
      // 0x3 gives 0x10.
      if (IsWord("NOT")) {
        ++pos_;
        if (!Unary(&right)) return false;
        value->number &= ~right.number;
      } else if (IsMark("|") || IsMark("+") || IsMark("-") || IsMark("&")) {
        char op = tokens_[pos_++].text[0];
        if (!Unary(&right)) return false;
        if (op == '|') value->number |= right.number;
        if (op == '+') value->number += right.number;
        if (op == '-') value->number -= right.number;
        if (op == '&') value->number &= right.number;
      } else {
        return true;
      }
      // The result is masked after each step, so 0 - 1 gives 0xFFFFFFFF and a sum cannot grow past
      // 32 bits.
      value->number &= 0xFFFFFFFF;
      // The first unknown word stays; later unknown words are not reported.
      if (value->unknown.empty()) value->unknown = right.unknown;
    }
  }

  bool Unary(Value* value) {
    if (AtEnd()) return Fail(Line(), "a value is missing at the end");
    const Token& token = tokens_[pos_];
    // - negates and ~ complements the operand, each result masked to 32 bits: -1 gives 0xFFFFFFFF.
    if (IsMark("-") || IsMark("~") || IsWord("NOT")) {
      ++pos_;
      if (!Unary(value)) return false;
      value->number = token.text == "-" ? -value->number : ~value->number;
      if (token.text == "NOT") value->number = 0;
      value->number &= 0xFFFFFFFF;
      return true;
    }
    if (IsMark("(")) {
      ++pos_;
      return Expression(value) && Expect(")");
    }
    // Any other token is consumed and valued by Term, which refuses texts and marks.
    ++pos_;
    return Term(token, value);
  }

  bool Term(const Token& token, Value* value) {
    if (token.kind == Kind::kNumber) {
      value->number = token.number;
      return true;
    }
    if (token.kind != Kind::kWord)
      return Fail(token.line, "expected a value, not \"" + token.text + "\"");
    // A define's tokens are valued by a nested Parser. depth_ grows with each level of nesting,
    // while the expansion count is shared by the whole parse.
    auto define = defines_.find(token.text);
    if (define != defines_.end()) {
      // #define A B together with #define B A fails at depth 16. The count caps all expansions in
      // one script at 10000, even when no chain is deep.
      if (depth_ >= kDefineDepth || ++*expansions_ > kExpansions)
        return Fail(token.line, token.text +
                                    " is defined through itself, or its "
                                    "defines go too deep");
      Parser inner(define->second, defines_, depth_ + 1, expansions_);
      // An empty define, such as #define DEBUG with nothing after it, is not a value either.
      if (define->second.empty() || !inner.WholeExpression(value)) {
        // A define within a define says so once, not at every step.
        if (inner.why().rfind("#define ", 0) == 0)
          return Fail(token.line, inner.why());
        return Fail(token.line,
                    "#define " + token.text + " is not a value" +
                        (inner.why().empty() ? "" : ": " + inner.why()));
      }
      return true;
    }
    // A word that is neither defined nor known is valued as 0 and named in `unknown`. The caller
    // decides whether that is a fault: a control ID fails on it, a style bit does not.
    if (!KnownName(token.text, &value->number)) {
      value->number = 0;
      value->unknown = token.text;
    }
    return true;
  }

  const std::vector<Token>& tokens_;
  const Defines& defines_;
  int depth_;
  int* expansions_;
  size_t pos_ = 0;
  int failLine_ = 0;
  std::string why_;
};

}  // namespace

bool ParseRcTemplates(const std::string& text, const std::string& origin,
                      std::vector<NumberedTemplate>* out, std::string* error) {
  Defines defines;
  std::vector<Token> tokens;
  std::string why;
  int line = 0;
  // The Lexer fills `defines` before the Parser sees it, and a lexing fault reports the lexer's
  // line.
  if (!Lexer(text, &defines).Run(&tokens, &why, &line)) {
    *error = origin + ":" + std::to_string(line) + ": " + why;
    return false;
  }
  std::vector<NumberedTemplate> read;
  // One counter for all define expansions in this script, shared through a pointer by every nested
  // Parser.
  int expansions = 0;
  Parser parser(tokens, defines, 0, &expansions);
  if (!parser.Script(&read)) {
    *error =
        origin + ":" + std::to_string(parser.failLine()) + ": " + parser.why();
    return false;
  }
  *out = std::move(read);
  return true;
}

std::string TemplateLine(const NumberedTemplate& one) {
  // For example: template 100 200 80 shown 1 "OK" 2 "Cancel". That is the ID, width, height, shown
  // or hidden, then each control's ID and its text as QuoteText writes it.
  std::string line = "template " + std::to_string(one.id) + " " +
                     std::to_string(one.info.width) + " " +
                     std::to_string(one.info.height) +
                     (one.info.visible ? " shown" : " hidden");
  for (const auto& [id, text] : one.info.items)
    line += " " + std::to_string(id) + " " + QuoteText(text);
  return line;
}

bool ConvertRcToTemplates(const std::string& in_path,
                          const std::string& out_path, std::string* error) {
  std::string text;
  if (!ReadWholeFile(in_path, &text)) {
    *error = "cannot read resource script \"" + in_path +
             "\"; check that it exists and is readable";
    return false;
  }
  std::vector<NumberedTemplate> templates;
  if (!ParseRcTemplates(text, in_path, &templates, error)) return false;
  // A '#' header line comes first, then one line per dialog in script order.
  std::string written = "# The dialog templates of " + in_path +
                        ", for the native build; made by quaso-devhost "
                        "templates-from-rc.\n";
  for (const NumberedTemplate& one : templates)
    written += TemplateLine(one) + "\n";
  // The file is opened only after parsing succeeds, so a bad script leaves any earlier output file
  // as it was.
  FILE* file = OpenFile(out_path, "wb");
  bool ok =
      file && fwrite(written.data(), 1, written.size(), file) == written.size();
  // fclose runs even when fwrite fell short, and a failing fclose counts as a failed write.
  if (file && fclose(file) != 0) ok = false;
  if (!ok) {
    *error = "cannot write \"" + out_path +
             "\"; check that its folder exists and is writable";
    return false;
  }
  return true;
}
