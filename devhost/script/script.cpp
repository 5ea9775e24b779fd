/*
 * Turns session-script text into ScriptSteps, and builds steps from code. Each non-blank,
 * non-comment line is split into words. The first word picks an action row, or with `expect` the
 * second word picks an expectation row. The remaining words are checked against the row's form,
 * and the row's tail check has the last word. One bad line stops the whole parse with its file and
 * line. Steps built in code go through the same parser and abort if refused, so every built step
 * reads back as written.
 */
#include "devhost/script/script.h"

#include <stdio.h>
#include <stdlib.h>

#include <sstream>

#include "devhost/core/code_names.h"
#include "devhost/core/preferences.h"
#include "devhost/formats/file_path.h"

namespace {

std::string Names(const std::vector<StepRow>& rows) {
  std::string out;
  for (const StepRow& row : rows)
    out += (out.empty() ? "" : ", ") + std::string(row.name);
  return out;
}

// Checks `args` against `form`; false with *why.
bool Matches(const StepRow& row, const std::vector<TextToken>& args,
             std::string* why) {
  std::istringstream fields(row.form);
  std::string field;
  size_t i = 0;
  while (fields >> field) {
    if (field == "...") return true;
    if (i == args.size()) {
      *why = std::string("too few words: it is written ") + row.usage;
      return false;
    }
    const TextToken& arg = args[i++];
    int32_t number = 0;
    if (field == "n" && !ParseNumber(arg, &number)) {
      *why = "\"" + arg.text + "\" is not a number (" + row.usage + ")";
      return false;
    }
    if (field == "c" && !ParseCode(arg, &number)) {
      *why = "\"" + arg.text +
             "\" is not a code: write its name (kHostErrNotFound), its "
             "characters ('!NoF') or its number (" +
             row.usage + ")";
      return false;
    }
    if (field != "n" && field != "c" && field != "s") {
      // Bars around both sides make only whole alternatives match: "ok" is found in "|ok|cancel|",
      // but "o" is not. A quoted word never matches an alternative.
      std::string alternatives = "|" + field + "|";
      if (arg.quoted ||
          alternatives.find("|" + arg.text + "|") == std::string::npos) {
        *why = "\"" + arg.text + "\" must be one of " + field + " (" +
               row.usage + ")";
        return false;
      }
    }
  }
  if (i != args.size()) {
    *why = std::string("too many words: it is written ") + row.usage;
    return false;
  }
  return true;
}

}  // namespace

bool ParseStepLine(const std::string& line, ScriptStep* step,
                   std::string* why) {
  std::vector<TextToken> words;
  if (!SplitLine(line, &words, why)) return false;
  if (words.empty() || words[0].quoted) {
    *why = "a step begins with a verb";
    return false;
  }
  step->verb = words[0].text;
  size_t first = 1;
  // For `expect`, the second word names the expectation, and its arguments start at the third
  // word.
  if (step->verb == "expect") {
    if (words.size() < 2 || words[1].quoted ||
        !(step->row = FindExpectation(words[1].text))) {
      *why = "expect what? one of: " + Names(ExpectationRows());
      return false;
    }
    step->what = words[1].text;
    first = 2;
  } else if (!(step->row = FindAction(step->verb))) {
    *why = "unknown step \"" + step->verb +
           "\"; steps are: " + Names(ActionRows()) + ", expect";
    return false;
  }
  step->args.assign(words.begin() + first, words.end());
  if (!Matches(*step->row, step->args, why)) return false;
  // The words after the verb (and what), for steps that reuse another form.
  step->rest = line.substr(line.find(words[first - 1].text) +
                           words[first - 1].text.size());
  // The tail check runs only on rows that have one.
  return !step->row->tail || step->row->tail(*step, why);
}

bool PreferenceWords(const ScriptStep& step, std::string* why) {
  std::string prefix, key;
  PreferenceValue value;
  // The tail check for `expect preference`; the store parser's own reason is wrapped with how a
  // preference is written.
  if (PreferenceStore::ParseLine(step.rest, &prefix, &key, &value, why))
    return true;
  *why = "a preference is written as in the preference file (" + *why + ")";
  return false;
}

int32_t ScriptStep::Int(size_t i) const {
  int32_t value = 0;
  // Reads through ParseCode, so names, quoted codes and numbers are all accepted. A word it cannot
  // read gives 0.
  ParseCode(args[i], &value);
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
  // Numbering counts every line, blank and comment lines included, so messages point at the real
  // line.
  for (int number = 1; ReadTextLine(lines, &line); ++number) {
    if (IsBlankOrComment(line)) continue;
    ScriptStep step;
    step.file = origin;
    step.line = number;
    step.text = line;
    std::string why;
    if (!ParseStepLine(line, &step, &why)) {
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

namespace {

ScriptStep Build(const std::string& line) {
  ScriptStep step;
  std::string why;
  if (!ParseStepLine(line, &step, &why)) {
    // Code wrote a step its own language refuses: a fault of ours, and a
    // reproducer built on it would not replay.
    fprintf(stderr,
            "quaso-devhost: internal fault: the step \"%s\" is not one the "
            "script language takes: %s\n",
            line.c_str(), why.c_str());
    abort();
  }
  // text is set to the line that was built.
  step.text = line;
  return step;
}

std::string Join(std::string line, const std::vector<TextToken>& args) {
  // Quoted tokens are quoted again, so the line splits back into the same words.
  for (const TextToken& arg : args)
    line += " " + (arg.quoted ? QuoteText(arg.text) : arg.text);
  return line;
}

}  // namespace

std::string FormatStep(const ScriptStep& step) {
  // Rebuilt from the verb or expectation name and the args, not from the original text, so spacing
  // is normalised.
  return Join(step.expectation() ? "expect " + step.what : step.verb,
              step.args);
}

// Word makes a bare token and Text a quoted one. A bare word can be a clause or an alternative,
// which a quoted one cannot.
TextToken Word(const std::string& word) { return {word, false}; }
TextToken Word(int32_t number) { return {std::to_string(number), false}; }
TextToken Text(const std::string& text) { return {text, true}; }

ScriptStep BuildStep(const std::string& verb, std::vector<TextToken> args) {
  return Build(Join(verb, args));
}

ScriptStep BuildExpectation(const std::string& what,
                            std::vector<TextToken> args) {
  return Build(Join("expect " + what, args));
}
