// Counts the windows, GDI objects, timers and hooks a plug-in makes and
// does not let go of. Windows keeps no count a program can read under Wine
// (GetGuiResources answers 0 there), so the plug-in's own calls that make
// and release them are watched: its import address table is patched to
// counting wrappers when it loads. Windows are also found by enumeration,
// since a plug-in can make one without calling CreateWindowEx itself.
#pragma once

#include <memory>
#include <string>

#include "devhost/core/system_objects.h"

// A ledger for one host's plug-in: from now until it goes, what the
// watched calls make and release is counted here, and the windows there
// now are not the plug-in's. Null on a build whose plug-ins make no such
// objects (the native build).
std::unique_ptr<SystemObjects> NewObjectLedger();

// An access violation in the plug-in's code since the last call, that no
// crash followed: its handler swallowed it. `what`: where, and what it
// touched. Always false where such faults are not watched (natively).
bool TakeHiddenException(std::string* what);

#ifdef _WIN32
// An import the host sends through a wrapper of its own.
struct WatchedImport {
  const char* library;
  const char* name;
  void* wrapper;
};
// The C runtime's heap, sent to the guarded heap (runtime_heap_win32.cpp).
const WatchedImport* RuntimeHeapImports(size_t* count);
// Faults in `module`'s code are watched from now on: a page-guarded
// block's are reported and let go on, others noted until taken
// (memory_watch_win32.cpp).
void WatchFaults(void* module);
// Sends `module`'s imported calls that make or release such objects through
// the counting wrappers, which count into the newest ledger still alive.
// False with *why when its import table cannot be written.
bool WatchImports(void* module, std::string* why);
// A window the host made (its own, or one for the plug-in's dialog through
// the dialog suites): it and what it owns are not the plug-in's.
void MarkHostWindow(void* window);
#endif
