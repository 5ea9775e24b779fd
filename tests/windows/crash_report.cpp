// Linked into the Windows test programs that load a plug-in: when the
// plug-in crashes a test, the program says which test, which exception and
// where, before Windows ends it. run_isolated.py then runs the other tests
// in a fresh process.
#include <stdio.h>
#include <windows.h>

#include "gtest/gtest.h"

namespace {

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  const ::testing::TestInfo* test =
      ::testing::UnitTest::GetInstance()->current_test_info();
  char module[MAX_PATH] = "an unknown module";
  HMODULE handle = nullptr;
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCSTR>(record->ExceptionAddress),
                         &handle))
    GetModuleFileNameA(handle, module, sizeof module);
  printf("\n[  CRASH   ] %s.%s: exception 0x%08lX at %p in %s",
         test ? test->test_suite_name() : "(no test)",
         test ? test->name() : "(none)",
         static_cast<unsigned long>(record->ExceptionCode),
         record->ExceptionAddress, module);
  if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION &&
      record->NumberParameters >= 2)
    printf(" (%s of address 0x%08lX)",
           record->ExceptionInformation[0] == 0   ? "read"
           : record->ExceptionInformation[0] == 1 ? "write"
                                                  : "execution",
           static_cast<unsigned long>(record->ExceptionInformation[1]));
  printf("\n");
  fflush(stdout);
  return EXCEPTION_EXECUTE_HANDLER;
}

struct Install {
  Install() { SetUnhandledExceptionFilter(ReportCrash); }
} gInstall;

}  // namespace
