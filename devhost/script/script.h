// Session scripts: one step a line, read whole and checked before anything
// runs, so that a bad line stops the program with its file and line number.
// The language is described in docs/session-scripts.md.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "devhost/formats/text.h"

struct ScriptStep {
  std::string file;
  int line = 0;
  std::string text;             // the line as written, for the output
  std::string verb;             // "choose", "expect", ...
  std::string what;             // for "expect": what is checked
  std::vector<TextToken> args;  // the words after verb (and what)
  std::string rest;             // the same as written, for another format
  bool expectation() const { return verb == "expect"; }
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
