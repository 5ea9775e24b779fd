// Faults watched as they happen, before any handler of the plug-in's sees
// them: a vectored handler, first of all. A fault on a page-guarded
// block's guard page or freed pages is the block's finding, and the page
// is opened so that the plug-in goes on; an access violation in the
// plug-in's own code is noted, and when its message then comes back
// normally, the plug-in's own handler swallowed it.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "devhost/core/guarded_heap.h"
#include "devhost/core/host.h"
#include "devhost/plugin_file/object_watch.h"

namespace {

HMODULE gModule = nullptr;
uintptr_t gStart = 0, gEnd = 0;
bool gNoted = false;
std::string gHidden;

// `0x6bc41a2b (brokenplugin.aip+0x1a2b)`: the address first, so that the
// words before it stay the same from run to run.
std::string Where(uintptr_t pc) {
  HMODULE module = nullptr;
  char where[400] = "";
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(pc), &module) &&
      module) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, MAX_PATH);
    const char* name = strrchr(path, '\\');
    snprintf(
        where, sizeof where, "at 0x%08lx (%s+0x%lx)",
        static_cast<unsigned long>(pc), name ? name + 1 : path,
        static_cast<unsigned long>(pc - reinterpret_cast<uintptr_t>(module)));
  } else {
    snprintf(where, sizeof where, "at 0x%08lx", static_cast<unsigned long>(pc));
  }
  return where;
}

// The exception the system raised for an access violation: this Wine
// raises an illegal instruction without the address for every one.
bool AccessFault(const EXCEPTION_RECORD* r) {
  return r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION ||
         (r->ExceptionCode == EXCEPTION_ILLEGAL_INSTRUCTION &&
          r->NumberParameters == 0);
}

// An instruction run again with the guarded pages open, one step.
bool gStepping = false;
uintptr_t gSteppedFrom = 0;

void Report(const Finding& found) {
  if (DevHost* host = DevHost::Alive()) host->Complain(found);
}

LONG StepDone(EXCEPTION_POINTERS* info) {
  const CONTEXT* c = info->ContextRecord;
  Finding found;
  gStepping = false;
  if (GuardedHeap::Get().Stepped(
          {c->Eax, c->Ebx, c->Ecx, c->Edx, c->Esi, c->Edi, c->Ebp},
          Where(gSteppedFrom), &found))
    Report(found);
  info->ContextRecord->EFlags &= ~0x100u;
  // The next instruction: a system that calls the step a breakpoint has
  // moved back a byte, to where an int3 would have been.
  info->ContextRecord->Eip = static_cast<DWORD>(
      reinterpret_cast<uintptr_t>(info->ExceptionRecord->ExceptionAddress));
  return EXCEPTION_CONTINUE_EXECUTION;
}

LONG CALLBACK OnFault(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* r = info->ExceptionRecord;
  auto pc = reinterpret_cast<uintptr_t>(r->ExceptionAddress);
  GuardedHeap& heap = GuardedHeap::Get();
  // The single step after a fault on a guarded page; the system may call
  // it a breakpoint.
  if (gStepping && (r->ExceptionCode == EXCEPTION_SINGLE_STEP ||
                    r->ExceptionCode == EXCEPTION_BREAKPOINT))
    return StepDone(info);
  if (!AccessFault(r)) return EXCEPTION_CONTINUE_SEARCH;
  if (gStepping) {
    // It faulted again with every page open: none of them was the cause.
    Finding none;
    gStepping = false;
    heap.Stepped({}, "", &none);
    info->ContextRecord->EFlags &= ~0x100u;
  } else if (heap.pages()) {
    Finding found;
    if (r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION &&
        r->NumberParameters >= 2) {
      auto* address = reinterpret_cast<void*>(r->ExceptionInformation[1]);
      if (heap.Fault(address, r->ExceptionInformation[0] == 1, Where(pc),
                     &found)) {
        Report(found);
        return EXCEPTION_CONTINUE_EXECUTION;
      }
    } else if (heap.OpenForStep()) {
      gStepping = true;
      gSteppedFrom = pc;
      info->ContextRecord->EFlags |= 0x100;  // the trap flag: one step
      return EXCEPTION_CONTINUE_EXECUTION;
    }
  }
  if (gModule && pc >= gStart && pc < gEnd && !gNoted) {
    char what[96];
    if (r->NumberParameters >= 2)
      snprintf(what, sizeof what, ", %s 0x%08lx",
               r->ExceptionInformation[0] == 1 ? "writing" : "reading",
               static_cast<unsigned long>(r->ExceptionInformation[1]));
    else
      snprintf(what, sizeof what, ", exception 0x%08lX",
               static_cast<unsigned long>(r->ExceptionCode));
    gNoted = true;
    gHidden = Where(pc) + what;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void WatchFaults(void* module) {
  static PVOID handler = AddVectoredExceptionHandler(1, OnFault);
  (void)handler;
  auto* base = static_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  gModule = static_cast<HMODULE>(module);
  gStart = reinterpret_cast<uintptr_t>(base);
  gEnd = gStart + nt->OptionalHeader.SizeOfImage;
  gNoted = false;
}

bool TakeHiddenException(std::string* what) {
  if (!gNoted) return false;
  gNoted = false;
  *what = gHidden;
  return true;
}
