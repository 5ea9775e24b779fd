// A reproducer as the shrinker sees it: the comment header, "no-launch",
// the steps it may drop (failures injected and suites withheld are steps
// too), and what follows them (what was found, the expectations).
#pragma once

#include <string>
#include <vector>

#include "devhost/script/script.h"
#include "devhost/validate/shrink/ddmin.h"

struct ReproducerScript {
  std::vector<std::string> header;  // the comment lines before "no-launch"
  std::vector<ScriptStep> steps;    // every step, as parsed
  std::vector<size_t> body;         // the steps it may drop, into `steps`
};

// False with *error naming the file and what is wrong.
bool ReadReproducer(const std::string& path, ReproducerScript* script,
                    std::string* error);
// "no-launch" and the body's steps that `candidate` keeps, in order.
std::vector<ScriptStep> CandidateSteps(const ReproducerScript& script,
                                       const Candidate& candidate);
// The lines of those steps, as the reproducer writes them.
std::vector<std::string> CandidateLines(const ReproducerScript& script,
                                        const Candidate& candidate);
