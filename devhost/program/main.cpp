// The development host program: loads a plug-in and runs it as the
// application does, scripted or for a person; or validates it.
#include <stdio.h>

#include <string>
#include <vector>

#include "devhost/formats/file_path.h"
#include "devhost/program/program.h"
#include "devhost/program/templates_from_rc.h"
#include "devhost/validate/children/progress.h"
#include "devhost/validate/shrink/shrink_child.h"
#include "devhost/validate/validate.h"
#ifdef _WIN32
#include <windows.h>

namespace {
// A plug-in that crashes a validation child ends that child with the
// exception's code. With the window layer's user32 loaded, Wine would
// otherwise start its debugger and wait for a person.
LONG WINAPI EndWithTheException(EXCEPTION_POINTERS* pointers) {
  FlushProgress();
  TerminateProcess(GetCurrentProcess(),
                   pointers->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}
// A plug-in that crashes a session ends the program with one line naming
// the exception and where it happened, instead of Wine's debugger waiting
// for a person (or Windows' crash dialog).
LONG WINAPI ReportTheCrash(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
  HMODULE module = nullptr;
  char name[MAX_PATH] = "an unknown module";
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCSTR>(record->ExceptionAddress),
                         &module))
    GetModuleFileNameA(module, name, sizeof name);
  fflush(stdout);
  fprintf(stderr,
          "quaso-devhost: the session stopped: exception 0x%08lX at %p in "
          "%s; run it again with --trace to see the host calls before it\n",
          static_cast<unsigned long>(record->ExceptionCode),
          record->ExceptionAddress, name);
  fflush(stderr);
  TerminateProcess(GetCurrentProcess(), kExitCrashed);
  return EXCEPTION_EXECUTE_HANDLER;
}
// The C runtime's own split of the UTF-16 command line, the one it makes of
// the narrow line for argv; CommandLineToArgvW would load shell32 and the
// libraries under it, each a cost of every start under Wine.
struct WideStartInfo {
  int newMode;
};
extern "C" int __cdecl __wgetmainargs(int* count, wchar_t*** args,
                                      wchar_t*** environment, int expand,
                                      WideStartInfo* start);
// The program's arguments from its UTF-16 command line, in UTF-8.
bool CommandLineAsUtf8(std::vector<std::string>* args) {
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  WideStartInfo start{0};
  if (__wgetmainargs(&count, &wide, &environment, 0, &start) < 0 || !wide)
    return false;
  for (int i = 0; i < count; ++i) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0,
                                    nullptr, nullptr);
    std::string arg(static_cast<size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), bytes, nullptr,
                        nullptr);
    args->push_back(std::move(arg));
  }
  return true;
}
}  // namespace
#endif

int main(int argc, char** argv) {
  if (argc > 1 && (std::string(argv[1]) == "validate" ||
                   std::string(argv[1]) == kReplayChildCommand)) {
#ifdef _WIN32
    SetUnhandledExceptionFilter(EndWithTheException);
#endif
    if (std::string(argv[1]) == kReplayChildCommand)
      return RunReplayChild(argc - 1, argv + 1);
    return RunValidate(argc - 1, argv + 1);
  }
  if (argc > 1 && std::string(argv[1]) == "templates-from-rc")
    return RunTemplatesFromRc(argc - 1, argv + 1);
#ifdef _WIN32
  SetUnhandledExceptionFilter(ReportTheCrash);
  // The narrow command line holds only what the code page can: the names
  // are taken from the UTF-16 one and kept in UTF-8 from here on.
  std::vector<std::string> args;
  if (CommandLineAsUtf8(&args)) {
    UseUtf8FileNames();
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    return RunProgram(static_cast<int>(args.size()), pointers.data());
  }
#endif
  return RunProgram(argc, argv);
}
