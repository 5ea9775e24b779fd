// Memory the host hands a plug-in to own, guarded: bytes of a known pattern
// before and after each block, a pattern written over a block when it is
// freed, and a quarantine that keeps freed blocks from being handed out
// again for a while, so that a write past an end, before a start or after a
// free is found and the block named. With pages (the Windows build), each
// block ends against an inaccessible page and freed pages are made
// inaccessible, so the faulting write itself stops. Under AddressSanitizer
// the guards and freed blocks are poisoned for it as well.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "devhost/core/finding.h"

class GuardedHeap {
 public:
  // The process's one heap: a plug-in's runtime keeps what it allocated
  // from one host to the next.
  static GuardedHeap& Get();

  // Bytes before each block and at least after it, and the patterns.
  static constexpr size_t kGuard = 16;
  static constexpr unsigned char kGuardByte = 0xFB;
  static constexpr unsigned char kFreedByte = 0xDD;
  // Freed blocks kept unusable: the most blocks, and bytes, at a time.
  static constexpr size_t kQuarantineBlocks = 64;
  static constexpr size_t kQuarantineBytes = 256 * 1024;

  // Whether this build can put a block against an inaccessible page, and
  // what a person asking for it where it cannot is told.
  static constexpr char kPagesUnavailable[] =
      "--page-heap is for the Windows build, which puts a block's end "
      "against an inaccessible page; this build guards each block with "
      "bytes before and after it (poisoned for AddressSanitizer where the "
      "host is built with it): leave it out here";
  static bool PagesAvailable();
  // Blocks made from now on are page-guarded; false where not available.
  bool set_pages(bool on);
  bool pages() const { return pages_; }

  // What the plug-in runs now, for a block's story: `"AI Menu"/"AI Go"`;
  // empty outside any message.
  void set_message(std::string label);
  std::string Message() const;
  const std::string& label() const { return message_; }

  // A new block of `size` bytes, unfilled; null when out of memory.
  // `name`: what the plug-in called it ("globals"), or its allocator's call
  // ("malloc(8)").
  void* Allocate(size_t size, const std::string& name);
  enum class Freed { kFreed, kTwice, kUnknown };
  // Frees a block of this heap's, checking its guards. kTwice: freed
  // before, and still in the quarantine; kUnknown: not this heap's (any
  // more). `freer` names the call ("SpFreeBlock").
  Freed Free(void* block, const char* freer, std::vector<Finding>* found);
  bool Owns(const void* block) const;
  bool InQuarantine(const void* block) const;
  // A live block's size; 0 for none.
  size_t SizeOf(const void* block) const;
  // `block "globals" of 36 bytes (made in ..., freed in ...)`, for a block
  // live or in the quarantine; empty for any other.
  std::string Story(const void* block) const;
  // Its name, live or in the quarantine; empty for any other.
  std::string Name(const void* block) const;

  // Every live block's guards and every quarantined block's pattern, each
  // block found spoiled reported once, where `when` says.
  void Check(const std::string& when, std::vector<Finding>* found);
  // With pages, after a fault at `address`: the block whose guard page or
  // freed pages hold it, reported (`writing` or reading, at `where`), and
  // made accessible so that the faulting instruction can go on. False
  // when no block holds it.
  bool Fault(const void* address, bool writing, const std::string& where,
             Finding* found);
  // With pages, where the system reports an access without its address
  // (Wine here says illegal instruction, 0xC000001D, for every access
  // violation): every guarded page is opened for the one instruction,
  // after which Stepped finds the block it touched. False when there is no
  // such page.
  bool OpenForStep();
  // After that instruction: the block whose guard or freed page it wrote,
  // or else the one a register of `registers` points into (a read), is
  // reported and left open; every other page closed again. False when it
  // touched none of them.
  bool Stepped(const std::vector<uintptr_t>& registers,
               const std::string& where, Finding* found);
  // The block live or quarantined whose memory, guards included, holds
  // `address`: a finding that names it, for a sanitizer's report.
  bool Near(const void* address, Finding* found) const;
  // Told of what Near found when the sanitizer reports, before the
  // process ends: a validator's child writes it out as a finding.
  static void (*onSanitizerReport)(const Finding&);
  size_t LiveBlocks() const { return live_.size(); }
  size_t Quarantined() const { return quarantine_.size(); }

 private:
  struct Block {
    unsigned char* base = nullptr;  // the raw allocation
    size_t span = 0;                // its bytes, guard pages included
    unsigned char* user = nullptr;
    size_t size = 0;
    std::string name, made, freed;
    bool pages = false;
    bool reported = false;
  };
  static uintptr_t Key(const void* p) { return reinterpret_cast<uintptr_t>(p); }
  std::string StoryOf(const Block& b) const;
  bool Spoiled(Block& b, bool freed, const std::string& when, Finding* found);
  void Evict(std::vector<Finding>* found);
  void Release(Block& b);
  // With pages: the closed pages of every block not yet reported given
  // `protection` (a Windows page protection); false when there are none.
  bool ProtectUnreported(unsigned long protection);
  const Block* Holding(const void* address, bool* freed) const;
  void Describe(const Block& b, const void* address, bool freed,
                const std::string& verb, const std::string& where,
                Finding* found) const;

  bool pages_ = false;
  std::string message_;
  std::map<uintptr_t, Block> live_;
  std::deque<Block> quarantine_;
  size_t quarantinedBytes_ = 0;
};
