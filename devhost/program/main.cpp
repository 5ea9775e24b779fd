// The development host program: loads a plug-in and runs it as the
// application does, scripted or for a person; or validates it.
#include <string>

#include "devhost/program/program.h"
#include "devhost/validate/validate.h"
#ifdef _WIN32
#include <windows.h>

namespace {
// A plug-in that crashes a validation child ends that child with the
// exception's code. With the window layer's user32 loaded, Wine would
// otherwise start its debugger and wait for a person.
LONG WINAPI EndWithTheException(EXCEPTION_POINTERS* pointers) {
  TerminateProcess(GetCurrentProcess(),
                   pointers->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}
}  // namespace
#endif

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "validate") {
#ifdef _WIN32
    SetUnhandledExceptionFilter(EndWithTheException);
#endif
    return RunValidate(argc - 1, argv + 1);
  }
  return RunProgram(argc, argv);
}
