// Session scripts: one step a line, read whole and checked before anything
// runs, so that a bad line stops the program with its file and line number.
// The language is the table in steps.h; docs/session-scripts.md lists it.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "devhost/formats/text.h"
#include "devhost/script/steps.h"

struct ScriptStep {
  std::string file;
  int line = 0;
  std::string text;              // the line as written, for the output
  std::string verb;              // "choose", "expect", ...
  std::string what;              // for "expect": what is checked
  std::vector<TextToken> args;   // the words after verb (and what)
  std::string rest;              // the same as written, for another format
  const StepRow* row = nullptr;  // the table's row for it
  bool expectation() const { return verb == "expect"; }
  // Whether its row plays `role` (steps.h).
  bool Is(StepRole role) const {
    return row && !expectation() && row->role == role;
  }
  // args[i] as a 32-bit number; checked by the parser where it is required.
  int32_t Int(size_t i) const;
  const std::string& Str(size_t i) const { return args[i].text; }
  // "file:line"
  std::string Where() const;
};

// Reads the script at `path`. False, with *error naming the file, the line
// and what is wrong, when it cannot be read or a line is not understood.
bool LoadScript(const std::string& path, std::vector<ScriptStep>* steps,
                std::string* error);
// Same for script text; `origin` names it in messages.
bool ParseScript(const std::string& text, const std::string& origin,
                 std::vector<ScriptStep>* steps, std::string* error);
// A step as a line of a script: words as they are, texts quoted, so that
// parsing the line gives the same step back.
std::string FormatStep(const ScriptStep& step);

// Words of a step built in code.
TextToken Word(const std::string& word);
TextToken Word(int32_t number);
TextToken Text(const std::string& text);
// A step built in code (the validator's reproducers), checked against the
// table as a script's line is; a step the table refuses is a fault of the
// caller, which is reported and ends the program.
ScriptStep BuildStep(const std::string& verb, std::vector<TextToken> args);
ScriptStep BuildExpectation(const std::string& what,
                            std::vector<TextToken> args);

// The words after `set-preference` or `expect preference`: a line as the
// preference file writes one; false with *why.
bool PreferenceWords(const ScriptStep& step, std::string* why);

// One line that is not blank or a comment; false with *why.
bool ParseStepLine(const std::string& line, ScriptStep* step, std::string* why);
