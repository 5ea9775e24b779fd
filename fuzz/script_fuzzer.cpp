// Any text as a session script: the parser must answer; a refusal names
// the file and line and says that nothing ran; a script it takes has its
// steps in order, each step's numbers readable where its form wants them.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "devhost/script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptStep> steps;
  std::string error;
  if (!ParseScript(text, "fuzz.txt", &steps, &error)) {
    if (error.rfind("fuzz.txt:", 0) != 0) abort();
    if (error.find("nothing was run") == std::string::npos) abort();
    return 0;
  }
  int last = 0;
  for (const ScriptStep& step : steps) {
    if (step.line <= last || step.verb.empty()) abort();
    if (step.expectation() && step.what.empty()) abort();
    last = step.line;
    // The runner reads these as it goes; they must stand on their own.
    for (size_t i = 0; i < step.args.size(); ++i) {
      step.Int(i);
      step.Str(i);
    }
    step.Where();
  }
  return 0;
}
