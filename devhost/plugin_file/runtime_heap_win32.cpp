// The C runtime's heap as the plug-in calls it, sent to the guarded heap:
// its imports of malloc, calloc, realloc, free and _strdup, and the
// runtime's operator new and delete, bound to these wrappers
// (object_watch_win32.cpp). Memory the runtime handed out before the
// patch (its start-up's) goes back to the runtime itself.
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "devhost/core/guarded_heap.h"
#include "devhost/core/host.h"
#include "devhost/plugin_file/object_watch.h"

namespace {

template <typename F>
F Runtime(const char* name) {
  static HMODULE crt = LoadLibraryA("msvcrt.dll");
  return reinterpret_cast<F>(
      reinterpret_cast<void*>(GetProcAddress(crt, name)));
}

void Tell(std::vector<Finding>& found) {
  if (DevHost* host = DevHost::Alive())
    for (Finding& f : found) host->Complain(std::move(f));
}

void* Made(size_t size, const char* call) {
  return GuardedHeap::Get().Allocate(
      size, std::string(call) + "(" + std::to_string(size) + ")");
}

// False when the block is not the guarded heap's, to be freed by the
// runtime.
bool Freed(void* block, const char* call) {
  GuardedHeap& heap = GuardedHeap::Get();
  std::vector<Finding> found;
  GuardedHeap::Freed freed = heap.Free(block, call, &found);
  if (freed == GuardedHeap::Freed::kTwice)
    found.push_back({FindingKind::kBlockFreedTwice, heap.Name(block),
                     std::string(call) + " given " + heap.Story(block) +
                         ", which was freed already; freed again in " +
                         heap.Message() +
                         ": free a block once, and forget its address then"});
  Tell(found);
  return freed != GuardedHeap::Freed::kUnknown;
}

void* __cdecl GuardedMalloc(size_t size) { return Made(size, "malloc"); }

void* __cdecl GuardedCalloc(size_t count, size_t each) {
  if (each && count > static_cast<size_t>(-1) / each) return nullptr;
  void* block = Made(count * each, "calloc");
  if (block) memset(block, 0, count * each);
  return block;
}

void __cdecl GuardedFree(void* block) {
  if (block && !Freed(block, "free"))
    Runtime<void(__cdecl*)(void*)>("free")(block);
}

void* __cdecl GuardedRealloc(void* block, size_t size) {
  if (!block) return Made(size, "realloc");
  GuardedHeap& heap = GuardedHeap::Get();
  if (!heap.Owns(block) && !heap.InQuarantine(block))
    return Runtime<void*(__cdecl*)(void*, size_t)>("realloc")(block, size);
  size_t had = heap.SizeOf(block);
  void* moved = size ? Made(size, "realloc") : nullptr;
  if (moved) memcpy(moved, block, had < size ? had : size);
  // A block freed already is said so here, and nothing is copied.
  if (moved || !size) Freed(block, "realloc");
  return moved;
}

char* __cdecl GuardedStrdup(const char* text) {
  if (!text) return nullptr;
  size_t size = strlen(text) + 1;
  auto* copy = static_cast<char*>(Made(size, "_strdup"));
  if (copy) memcpy(copy, text, size);
  return copy;
}

void* __cdecl GuardedNew(size_t size) {
  return Made(size ? size : 1, "operator new");
}
void __cdecl GuardedDelete(void* block) {
  if (block && !Freed(block, "operator delete"))
    Runtime<void(__cdecl*)(void*)>("free")(block);
}

#define RUNTIME(name, wrapper) \
  { "msvcrt.dll", name, reinterpret_cast<void*>(wrapper) }
const WatchedImport kRuntimeHeap[] = {
    RUNTIME("malloc", GuardedMalloc),
    RUNTIME("calloc", GuardedCalloc),
    RUNTIME("realloc", GuardedRealloc),
    RUNTIME("free", GuardedFree),
    RUNTIME("_strdup", GuardedStrdup),
    RUNTIME("strdup", GuardedStrdup),
    // The runtime's own C++ operators, by their decorated names: new,
    // delete, new[] and delete[].
    RUNTIME("??2@YAPAXI@Z", GuardedNew),
    RUNTIME("??3@YAXPAX@Z", GuardedDelete),
    RUNTIME("??_U@YAPAXI@Z", GuardedNew),
    RUNTIME("??_V@YAXPAX@Z", GuardedDelete),
};

}  // namespace

const WatchedImport* RuntimeHeapImports(size_t* count) {
  *count = sizeof kRuntimeHeap / sizeof kRuntimeHeap[0];
  return kRuntimeHeap;
}
