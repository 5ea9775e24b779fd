// The development host program: loads a plug-in and runs it as the
// application does, scripted or for a person; or validates it.
#include <string>

#include "devhost/program.h"
#include "devhost/validate/validate.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "validate")
    return RunValidate(argc - 1, argv + 1);
  return RunProgram(argc, argv);
}
