// "SP Blocks Suite": memory blocks, kept in a ledger until freed.
#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

HostError HOST_API SpAllocateBlock(int32_t size, const char* name,
                                   void** block) {
  // Size and name go to DevHost::AllocateBlock. The block out-parameter is also handed to
  // GateError.
  return GateError(
      kSpBlocksSuite, "SpAllocateBlock", RenderArgs(size, name),
      [&] { return DevHost::Current().AllocateBlock(size, name, block); },
      block);
}

HostError HOST_API SpFreeBlock(void* block) {
  // Freeing is left wholly to DevHost::FreeBlock.
  return GateError(kSpBlocksSuite, "SpFreeBlock", RenderArgs(block),
                   [&] { return DevHost::Current().FreeBlock(block); });
}

}  // namespace

const SpBlocksSuite kDevHostBlocksSuite = {SpAllocateBlock, SpFreeBlock};
