/*
 * Reads a reproducer into its parsed steps, the indices of the steps it may drop, and its leading
 * comment header, then rebuilds candidate scripts from subsets of that body. A candidate indexes
 * into body, not into steps, so candidate index 0 is the first step after "no-launch".
 */
#include "devhost/validate/shrink/shrink_script.h"

#include <stdio.h>

bool ReadReproducer(const std::string& path, ReproducerScript* script,
                    std::string* error) {
  *script = ReproducerScript{};
  if (!LoadScript(path, &script->steps, error)) return false;
  if (script->steps.empty() ||
      !script->steps.front().Is(StepRole::kOpensHost)) {
    *error = "\"" + path +
             "\" does not start with no-launch, as a "
             "reproducer of the validator does";
    return false;
  }
  // Starting at 1 skips "no-launch"; the body ends at the first expectation, so no step after it
  // is ever droppable.
  for (size_t i = 1; i < script->steps.size(); ++i) {
    // What was found is judged after the last step: the expectations
    // close the script and stay.
    if (script->steps[i].expectation()) break;
    script->body.push_back(i);
  }
  // The header comes from a second, raw pass over the file; if the file cannot be opened again,
  // the header stays empty and the read still succeeds.
  FILE* in = fopen(path.c_str(), "rb");
  std::string line;
  for (int c; in && (c = fgetc(in)) != EOF;) {
    if (c == '\r') continue;
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    // Any line not starting with "#", a blank line included, ends the header; a final line with no
    // line break is never added.
    if (line.rfind("#", 0) != 0) break;
    script->header.push_back(line);
    line.clear();
  }
  if (in) fclose(in);
  return true;
}

std::vector<ScriptStep> CandidateSteps(const ReproducerScript& script,
                                       const Candidate& candidate) {
  std::vector<ScriptStep> steps = {script.steps.front()};
  for (size_t i : candidate)
    if (i < script.body.size()) steps.push_back(script.steps[script.body[i]]);
  return steps;
}

std::vector<std::string> CandidateLines(const ReproducerScript& script,
                                        const Candidate& candidate) {
  std::vector<std::string> lines;
  for (const ScriptStep& step : CandidateSteps(script, candidate))
    lines.push_back(step.text);
  return lines;
}
