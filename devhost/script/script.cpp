#include "devhost/script/script.h"

#include <stdlib.h>

#include <map>
#include <sstream>

#include "devhost/core/preferences.h"
#include "devhost/formats/file_path.h"
#include "devhost/formats/templates_file.h"

namespace {

// What follows a verb, one word a field: "s" any text, "n" a number,
// "a|b" one of these words, "..." whatever the step checks itself.
const std::map<std::string, std::string>& ActionForms() {
  static const std::map<std::string, std::string> forms = {
      {"no-launch", ""},
      {"startup", ""},
      {"notify", ""},
      {"shutdown", ""},
      {"quirk", "fill|true|list ..."},
      {"set-preference", "..."},
      {"open-menus", ""},
      {"choose", "s"},
      {"about", ""},
      {"send", "s s ..."},
      {"press", "s n"},
      {"move", "s n n"},
      {"dock", "s s n"},
      {"close", "s"},
      {"snapshot", "s s ..."},
      {"fail", "s ..."},
      {"withhold", "s"},
      {"clear-faults", ""},
      {"unload", ""},
      {"reload", ""},
      {"restart", ""},
      {"list", "n s"},
      {"template", "n n n shown|hidden ..."},
      {"quit", ""},
  };
  return forms;
}

const std::map<std::string, std::string>& ExpectForms() {
  static const std::map<std::string, std::string> forms = {
      {"result", "n"},
      {"calls", "s n"},
      {"call", "s s"},
      {"dialog", "s ..."},
      {"no-dialog", "s"},
      {"item", "s n s"},
      {"closed", "s ok|cancel"},
      {"checked", "s"},
      {"unchecked", "s"},
      {"menu", "s s s"},
      {"alert", "s"},
      {"no-alert", ""},
      {"preference", "..."},
      {"balanced", ""},
      {"loaded", ""},
      {"unloaded", ""},
      {"globals", "none|held"},
      {"blocks", "n"},
      {"access-references", "n"},
      {"holds", "s n"},
      {"notifiers", "s n"},
  };
  return forms;
}

std::string Names(const std::map<std::string, std::string>& forms) {
  std::string out;
  for (const auto& [name, form] : forms)
    out += (out.empty() ? "" : ", ") + name;
  return out;
}

// Checks `args` against `form`; false with *why.
bool Matches(const std::string& form, const std::vector<TextToken>& args,
             std::string* why) {
  std::istringstream fields(form);
  std::string field;
  size_t i = 0;
  while (fields >> field) {
    if (field == "...") return true;
    if (i == args.size()) {
      *why = "too few words: expected " + form;
      return false;
    }
    const TextToken& arg = args[i++];
    int32_t number = 0;
    if (field == "n" && !ParseNumber(arg, &number)) {
      *why = "\"" + arg.text + "\" is not a number";
      return false;
    }
    if (field != "n" && field != "s") {
      std::string alternatives = "|" + field + "|";
      if (arg.quoted ||
          alternatives.find("|" + arg.text + "|") == std::string::npos) {
        *why = "\"" + arg.text + "\" must be one of " + field;
        return false;
      }
    }
  }
  if (i != args.size()) {
    *why = "too many words: expected " + (form.empty() ? "none" : form);
    return false;
  }
  return true;
}

// Clauses of `expect dialog NAME`: at L T R B, group G, code N, visible,
// hidden, docked, floating, as-before.
bool DialogClauses(const std::vector<TextToken>& a, std::string* why) {
  int32_t n = 0;
  for (size_t i = 1; i < a.size();) {
    const std::string& w = a[i].quoted ? std::string() : a[i].text;
    size_t need = w == "at" ? 4 : (w == "group" || w == "code") ? 1 : 0;
    if (w != "at" && w != "group" && w != "code" && w != "visible" &&
        w != "hidden" && w != "docked" && w != "floating" && w != "as-before") {
      *why = "\"" + a[i].text +
             "\" is not a clause: at L T R B, group G, code N, visible, "
             "hidden, docked, floating or as-before";
      return false;
    }
    if (need > 0 && i + need >= a.size()) {
      *why = "\"" + w + "\" needs " + std::to_string(need) + " more word(s)";
      return false;
    }
    for (size_t k = 1; k <= need; ++k)
      if (w != "group" && !ParseNumber(a[i + k], &n)) {
        *why = "\"" + a[i + k].text + "\" is not a number";
        return false;
      }
    i += need + 1;
  }
  return true;
}

// A preference as a line of the preference file gives it, for the steps
// that set one or expect one.
bool PreferenceWords(const std::string& rest, std::string* why) {
  std::string prefix, key;
  PreferenceValue value;
  if (PreferenceStore::ParseLine(rest, &prefix, &key, &value, why)) return true;
  *why = "a preference is written as in the preference file (" + *why + ")";
  return false;
}

// The rest of each step whose form ends in "...".
bool Tail(const ScriptStep& step, std::string* why) {
  const auto& a = step.args;
  int32_t n = 0;
  if (step.verb == "snapshot") {
    if (a.size() == 2) return true;
    if (a.size() == 4 && a[2].text == "colours" && ParseNumber(a[3], &n))
      return true;
    *why = "a snapshot is: snapshot host|DIALOG FILE [colours N]";
    return false;
  }
  if (step.verb == "fail") {
    bool nth = a.size() == 4 &&
               (a[1].text == "every" || (ParseNumber(a[1], &n) && n > 0));
    if (nth && a[2].text == "code" && ParseNumber(a[3], &n)) return true;
    bool from = a.size() == 5 && a[1].text == "from" && ParseNumber(a[2], &n) &&
                n > 0 && a[3].text == "code" && ParseNumber(a[4], &n);
    if (from) return true;
    *why = "a fault is: fail OPERATION every|N|from N code CODE (N from 1)";
    return false;
  }
  if (step.verb == "send") {
    // The handle at byte 16: none, null, one of the plug-in's items or its
    // notifier, or another plug-in's.
    size_t extra = a.size() - 2;
    const std::string w = extra ? a[2].text : "";
    if (extra == 0 ||
        (extra == 1 && (w == "null" || w == "notifier" || w == "foreign-item" ||
                        w == "foreign-notifier")) ||
        (extra == 2 && w == "item"))
      return true;
    *why =
        "a message is: send CALLER SELECTOR [null|notifier|item ITEM|"
        "foreign-item|foreign-notifier]";
    return false;
  }
  if (step.verb == "quirk") {
    if ((a[0].text == "fill" || a[0].text == "true") && a.size() == 2 &&
        ParseNumber(a[1], &n))
      return true;
    if (a[0].text == "list" && a.size() == 4 && ParseNumber(a[1], &n) &&
        ParseNumber(a[2], &n) && n >= 0 && n <= 1000)
      return true;
    *why =
        "a quirk is: quirk fill BYTE, quirk true VALUE or quirk list ID "
        "ENTRIES TEXT";
    return false;
  }
  if (step.verb == "set-preference") return PreferenceWords(step.rest, why);
  if (step.verb == "template") {
    NumberedTemplate read;
    return ParseTemplateWords(a, &read, why);
  }
  if (step.what == "dialog") return DialogClauses(a, why);
  if (step.what == "preference") return PreferenceWords(step.rest, why);
  return true;
}

// Parses one line that is not blank or a comment.
bool ParseLine(const std::string& line, ScriptStep* step, std::string* why) {
  std::vector<TextToken> words;
  if (!SplitLine(line, &words, why)) return false;
  if (words[0].quoted) {
    *why = "a step begins with a verb";
    return false;
  }
  step->verb = words[0].text;
  size_t first = 1;
  std::string form;
  if (step->verb == "expect") {
    if (words.size() < 2 || words[1].quoted ||
        !ExpectForms().count(words[1].text)) {
      *why = "expect what? one of: " + Names(ExpectForms());
      return false;
    }
    step->what = words[1].text;
    form = ExpectForms().at(step->what);
    first = 2;
  } else if (ActionForms().count(step->verb)) {
    form = ActionForms().at(step->verb);
  } else {
    *why = "unknown step \"" + step->verb +
           "\"; steps are: " + Names(ActionForms()) + ", expect";
    return false;
  }
  step->args.assign(words.begin() + first, words.end());
  if (!Matches(form, step->args, why)) return false;
  // The words after the verb (and what), for steps that reuse another form.
  step->rest = line.substr(line.find(words[first - 1].text) +
                           words[first - 1].text.size());
  return Tail(*step, why);
}

}  // namespace

int32_t ScriptStep::Int(size_t i) const {
  int32_t value = 0;
  ParseNumber(args[i], &value);
  return value;
}

std::string ScriptStep::Where() const {
  return file + ":" + std::to_string(line);
}

bool ParseScript(const std::string& text, const std::string& origin,
                 std::vector<ScriptStep>* steps, std::string* error) {
  std::vector<ScriptStep> out;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; ReadTextLine(lines, &line); ++number) {
    if (IsBlankOrComment(line)) continue;
    ScriptStep step;
    step.file = origin;
    step.line = number;
    step.text = line;
    std::string why;
    if (!ParseLine(line, &step, &why)) {
      *error = origin + ":" + std::to_string(number) + ": " + why +
               "; nothing was run (docs/session-scripts.md lists the "
               "steps)";
      return false;
    }
    out.push_back(std::move(step));
  }
  *steps = std::move(out);
  return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptStep>* steps,
                std::string* error) {
  std::string text;
  if (!ReadWholeFile(path, &text)) {
    *error = "cannot read script \"" + path +
             "\": no such file or no permission; check the path";
    return false;
  }
  return ParseScript(text, path, steps, error);
}
