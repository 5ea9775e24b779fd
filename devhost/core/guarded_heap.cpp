/*
 * Hands out blocks from malloc, or on Windows with pages from VirtualAlloc, each wrapped in
 * kGuardByte bytes and kept in live_ under its user address. Free checks the guards, overwrites
 * the block with kFreedByte and moves it to a quarantine deque, from whose front Evict later
 * releases the oldest after checking the freed pattern once more. Check sweeps both collections at
 * any moment, while Fault, the OpenForStep and Stepped pair, and Near turn a hardware fault or a
 * sanitizer report into a finding that names the block. A block's reported mark keeps Spoiled and
 * Stepped from reporting it twice, and Free clears it so that a use after the free counts anew.
 */
#include "devhost/core/guarded_heap.h"

#include <stdio.h>
#include <stdlib.h>

#include <mutex>

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef __has_feature
// Lets the sanitizer test below compile where the compiler has no __has_feature.
#define __has_feature(x) 0
#endif
#if __has_feature(address_sanitizer) || defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QUASO_ASAN 1
#define NOT_SANITIZED __attribute__((no_sanitize("address")))
#else
// Without the sanitizer the poison calls do nothing but still evaluate their arguments.
#define ASAN_POISON_MEMORY_REGION(at, size) ((void)(at), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(at, size) ((void)(at), (void)(size))
#define NOT_SANITIZED
#endif

namespace {

// A plug-in's own threads may call its runtime's heap too: one at a time,
// and the same thread again from a fault the heap's own code met.
class OneAtATime {
 public:
  // The lock is taken in the constructor and let go in the destructor, so it covers the enclosing
  // scope, early returns included.
  OneAtATime() { Get().lock(); }
  ~OneAtATime() { Get().unlock(); }
  OneAtATime(const OneAtATime&) = delete;
  OneAtATime& operator=(const OneAtATime&) = delete;

 private:
#ifdef _WIN32
  // A critical section may be entered again by the thread that holds it, as a recursive_mutex may;
  // Allocate calls Message, and Free calls InQuarantine and Message, while already holding the
  // lock.
  struct Section {
    Section() { InitializeCriticalSection(&section); }
    void lock() { EnterCriticalSection(&section); }
    void unlock() { LeaveCriticalSection(&section); }
    CRITICAL_SECTION section;
  };
#else
  using Section = std::recursive_mutex;
#endif
  static Section& Get() {
    // Allocated and never deleted, so the lock still works for frees that come during static
    // destruction.
    static Section* section = new Section;
    return *section;
  }
};

// Where `from` first differs from `want` in `n` bytes, or n. Reads what is
// poisoned for the sanitizer: the host's own look is no fault.
NOT_SANITIZED size_t FirstChanged(const unsigned char* from, size_t n,
                                  unsigned char want) {
  // For n = 4, bytes FB FB 00 FB and want FB, the answer is 2.
  for (size_t i = 0; i < n; ++i)
    if (from[i] != want) return i;
  return n;
}

NOT_SANITIZED size_t CountChanged(const unsigned char* from, size_t n,
                                  unsigned char want) {
  size_t count = 0;
  // Adds one for each mismatch, so FB 00 00 FB against FB counts 2.
  for (size_t i = 0; i < n; ++i) count += from[i] != want;
  return count;
}

void Fill(unsigned char* at, size_t n, unsigned char with) {
  // Unpoisons first so that the host's own writes to guards or freed bytes are not sanitizer
  // reports; callers poison the region again where it must stay guarded.
  ASAN_UNPOISON_MEMORY_REGION(at, n);
  for (size_t i = 0; i < n; ++i) at[i] = with;
}

// RoundUp(10, 8) is 16, and RoundUp(16, 8) stays 16; `to` must not be zero.
size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

std::string Quoted(const std::string& label) {
  return label.empty() ? "outside any message" : label;
}

#ifdef _WIN32
size_t PageSize() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
}
void Protect(unsigned char* at, size_t n, DWORD how) {
  DWORD was = 0;
  VirtualProtect(at, n, how, &was);
}
#endif

#ifdef QUASO_ASAN
// The sanitizer stops at the faulting access; the report then says which
// block the address belongs to, as the host's own finding would.
void NameTheBlock(const char*) {
  Finding found;
  // An address in no block of the heap adds nothing, and the sanitizer's own report stands alone.
  if (!GuardedHeap::Get().Near(__asan_get_report_address(), &found)) return;
  fprintf(stderr, "quaso-devhost: %s: %s\n", FindingKindName(found.kind),
          found.text.c_str());
  // Null unless a caller sets it, so this call is skipped by default.
  if (GuardedHeap::onSanitizerReport) GuardedHeap::onSanitizerReport(found);
}
#endif

}  // namespace

void (*GuardedHeap::onSanitizerReport)(const Finding&) = nullptr;

GuardedHeap& GuardedHeap::Get() {
  // The lambda runs once, on first use, so the sanitizer callback is registered exactly once,
  // together with the heap's creation.
  static GuardedHeap* heap = [] {
#ifdef QUASO_ASAN
    __asan_set_error_report_callback(NameTheBlock);
#endif
    // Never destroyed: a plug-in's runtime may free at the process's end.
    return new GuardedHeap;
  }();
  return *heap;
}

// Fixed when the host is built: true only in the Windows build.
bool GuardedHeap::PagesAvailable() {
#ifdef _WIN32
  return true;
#else
  return false;
#endif
}

bool GuardedHeap::set_pages(bool on) {
  // Asking for pages where the build cannot have them leaves pages off and answers false; asking
  // for none always answers true. Blocks made earlier keep their own pages flag.
  pages_ = on && PagesAvailable();
  return pages_ == on;
}

void GuardedHeap::set_message(std::string label) {
  OneAtATime lock;
  message_ = std::move(label);
}

std::string GuardedHeap::Message() const {
  OneAtATime lock;
  return Quoted(message_);
}

void* GuardedHeap::Allocate(size_t size, const std::string& name) {
  OneAtATime lock;
  Block b;
  b.size = size;
  b.name = name;
  // Message takes the lock again under the one already held, which the recursive lock allows; the
  // label records where the block was made.
  b.made = Message();
  b.pages = pages_;
#ifdef _WIN32
  if (b.pages) {
    // The block's end, rounded to a pointer's size, against the page that
    // follows it, which is never accessible.
    size_t page = PageSize();
    // For size 10, with 8-byte pointers and 4096-byte pages: RoundUp(10, 8) is 16, and adding
    // kGuard gives 32, which rounds up to a body of 4096 and a span of 8192.
    size_t body = RoundUp(RoundUp(size, sizeof(void*)) + kGuard, page);
    b.span = body + page;
    b.base = static_cast<unsigned char*>(VirtualAlloc(
        nullptr, b.span, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!b.base) return nullptr;
    // Its pattern too, for a system that does not say where it faulted.
    Fill(b.base + body, page, kGuardByte);
    Protect(b.base + body, page, PAGE_NOACCESS);
    // In that example user sits at base + 4080, so its rounded 16 bytes end exactly at the guard
    // page at base + 4096.
    b.user = b.base + body - RoundUp(size, sizeof(void*));
    Fill(b.base, static_cast<size_t>(b.user - b.base), kGuardByte);
    // Fills the slack between the block's end and its pointer-size rounding, 6 bytes for size 10,
    // so that an overrun too short to reach the guard page is still caught by Spoiled.
    Fill(b.user + size, body - static_cast<size_t>(b.user - b.base) - size,
         kGuardByte);
  }
#endif
  if (!b.pages) {
    // For size 10 the span is 16 + 16 + 16 = 48, which leaves a 16-byte front guard and a back
    // guard of 48 - 16 - 10 = 22 bytes.
    b.span = kGuard + RoundUp(size, kGuard) + kGuard;
    b.base = static_cast<unsigned char*>(malloc(b.span));
    if (!b.base) return nullptr;
    b.user = b.base + kGuard;
    Fill(b.base, kGuard, kGuardByte);
    Fill(b.user + size, b.span - kGuard - size, kGuardByte);
    // The guards are poisoned only after Fill, because Fill unpoisons what it writes.
    ASAN_POISON_MEMORY_REGION(b.base, kGuard);
    ASAN_POISON_MEMORY_REGION(b.user + size, b.span - kGuard - size);
  }
  // Only the user bytes stay reachable for the sanitizer, and their contents are left as
  // allocated.
  ASAN_UNPOISON_MEMORY_REGION(b.user, size);
  void* user = b.user;
  // Keyed by the user address, the one the plug-in passes back to Free, Owns, SizeOf and the rest.
  live_[Key(user)] = std::move(b);
  return user;
}

bool GuardedHeap::Owns(const void* block) const {
  OneAtATime lock;
  // Only a block's exact user address counts, not an address inside it.
  return live_.count(Key(block)) != 0;
}

bool GuardedHeap::InQuarantine(const void* block) const {
  OneAtATime lock;
  // A linear scan of the quarantine, which Evict keeps to at most kQuarantineBlocks after each
  // Free.
  for (const Block& b : quarantine_)
    if (b.user == block) return true;
  return false;
}

size_t GuardedHeap::SizeOf(const void* block) const {
  OneAtATime lock;
  auto found = live_.find(Key(block));
  return found == live_.end() ? 0 : found->second.size;
}

std::string GuardedHeap::StoryOf(const Block& b) const {
  std::string story = "block \"" + b.name + "\" of " + std::to_string(b.size) +
                      " bytes (made in " + b.made;
  // The freed part appears only once Free has recorded where it happened.
  if (!b.freed.empty()) story += ", freed in " + b.freed;
  return story + ")";
}

std::string GuardedHeap::Story(const void* block) const {
  OneAtATime lock;
  if (auto live = live_.find(Key(block)); live != live_.end())
    return StoryOf(live->second);
  for (const Block& b : quarantine_)
    if (b.user == block) return StoryOf(b);
  return "";
}

std::string GuardedHeap::Name(const void* block) const {
  OneAtATime lock;
  if (auto live = live_.find(Key(block)); live != live_.end())
    return live->second.name;
  for (const Block& b : quarantine_)
    if (b.user == block) return b.name;
  return "";
}

bool GuardedHeap::Spoiled(Block& b, bool freed, const std::string& when,
                          Finding* found) {
  // Freed pages are inaccessible: a touch faults, and Fault reports it.
  if (b.reported || (freed && b.pages)) return false;
  // Without pages, front is kGuard; with pages, it is the rest of the body in front of the user
  // bytes.
  size_t front = static_cast<size_t>(b.user - b.base);
  // With pages, only the slack up to the pointer-size rounding is checked behind the block, since
  // the guard page past it faults instead.
  size_t back = b.pages ? RoundUp(b.size, sizeof(void*)) - b.size
                        : b.span - front - b.size;
  std::string how;
  FindingKind kind = FindingKind::kBlockOverrun;
  if (freed) {
    // For a freed block only its user bytes are compared with kFreedByte, and its guards are not
    // looked at.
    size_t changed = CountChanged(b.user, b.size, kFreedByte);
    if (changed) {
      kind = FindingKind::kBlockUsedAfterFree;
      how = "used after free: written after it was freed (" +
            std::to_string(changed) + " of its bytes changed, the first at " +
            std::to_string(FirstChanged(b.user, b.size, kFreedByte)) + ")";
    }
  }
  // Guards are checked only on a live block; Free checked them once, before the freed pattern went
  // over the user bytes.
  if (how.empty() && !freed) {
    size_t after = CountChanged(b.user + b.size, back, kGuardByte);
    size_t before = CountChanged(b.base, front, kGuardByte);
    // When both guards changed, the overrun is the one named, and kind keeps its kBlockOverrun
    // default.
    if (after) {
      how = "overrun: written past its end (" + std::to_string(after) +
            " byte(s) of the " + std::to_string(back) +
            " after it changed, the first " +
            std::to_string(FirstChanged(b.user + b.size, back, kGuardByte)) +
            " past it)";
    } else if (before) {
      kind = FindingKind::kBlockUnderrun;
      how = "underrun: written before its start (" + std::to_string(before) +
            " byte(s) of the " + std::to_string(front) + " before it changed)";
    }
  }
  if (how.empty()) return false;
  // Marked so that a later Check does not report the same damage again.
  b.reported = true;
  *found = {kind, b.name, StoryOf(b) + " " + how + "; found " + when};
  return true;
}

GuardedHeap::Freed GuardedHeap::Free(void* block, const char* freer,
                                     std::vector<Finding>* found) {
  OneAtATime lock;
  auto live = live_.find(Key(block));
  if (live == live_.end()) {
    // Only while the heap still holds its memory: once let go, the
    // runtime may hand the address out again, to itself too.
    return InQuarantine(block) ? Freed::kTwice : Freed::kUnknown;
  }
  // Moved out of live_ before the check, so after this the address no longer counts as live.
  Block b = std::move(live->second);
  live_.erase(live);
  b.freed = Message();
  Finding spoiled;
  // Checked as a live block, so a spoiled guard is reported with the freer's name before the freed
  // pattern goes over the block.
  if (Spoiled(b, false,
              std::string("when ") + freer + " freed it in " + b.freed,
              &spoiled))
    found->push_back(spoiled);
  // A use after the free is a fault of its own.
  b.reported = false;
  Fill(b.user, b.size, kFreedByte);
  // The whole span, guards included, is poisoned, so any touch of the freed block becomes a
  // sanitizer report.
  ASAN_POISON_MEMORY_REGION(b.base, b.span);
#ifdef _WIN32
  if (b.pages) Protect(b.base, b.span, PAGE_NOACCESS);
#endif
  // Counts user sizes only, not spans or page rounding.
  quarantinedBytes_ += b.size;
  quarantine_.push_back(std::move(b));
  // Eviction can add findings for older blocks that were written after their free.
  Evict(found);
  return Freed::kFreed;
}

void GuardedHeap::Evict(std::vector<Finding>* found) {
  // A single freed block of 1 MiB stays in the quarantine on its own, because the byte limit
  // evicts only while more than one block is kept; the next free then evicts it first.
  while (quarantine_.size() > kQuarantineBlocks ||
         (quarantinedBytes_ > kQuarantineBytes && quarantine_.size() > 1)) {
    Block& oldest = quarantine_.front();
    Finding spoiled;
    // A last check of the freed pattern before the memory goes back to the system.
    if (Spoiled(oldest, true,
                "as it left the quarantine in " + Message() +
                    " (the write came after " + oldest.freed + ")",
                &spoiled))
      found->push_back(spoiled);
    quarantinedBytes_ -= oldest.size;
    Release(oldest);
    // Popped only after Release, since `oldest` refers into the deque.
    quarantine_.pop_front();
  }
}

void GuardedHeap::Release(Block& b) {
  // Clears the heap's poisoning so that the memory goes back unmarked.
  ASAN_UNPOISON_MEMORY_REGION(b.base, b.span);
#ifdef _WIN32
  if (b.pages) {
    VirtualFree(b.base, 0, MEM_RELEASE);
    return;
  }
#endif
  free(b.base);
}

void GuardedHeap::Check(const std::string& when, std::vector<Finding>* found) {
  OneAtATime lock;
  Finding spoiled;
  // One Finding is reused, because Spoiled sets every field whenever it answers true.
  for (auto& [key, b] : live_)
    if (Spoiled(b, false, when, &spoiled)) found->push_back(spoiled);
  // Spoiled skips quarantined blocks with pages, whose touches fault instead.
  for (Block& b : quarantine_)
    if (Spoiled(b, true, when, &spoiled)) found->push_back(spoiled);
}

const GuardedHeap::Block* GuardedHeap::Holding(const void* address,
                                               bool* freed) const {
  auto at = reinterpret_cast<const unsigned char*>(address);
  // Searches by range over each block's whole span, guards included, since the address can lie
  // anywhere in it, not only at the user start.
  for (const auto& [key, b] : live_)
    if (at >= b.base && at < b.base + b.span) {
      *freed = false;
      return &b;
    }
  for (const Block& b : quarantine_)
    if (at >= b.base && at < b.base + b.span) {
      *freed = true;
      return &b;
    }
  return nullptr;
}

void GuardedHeap::Describe(const Block& b, const void* address, bool freed,
                           const std::string& verb, const std::string& where,
                           Finding* found) const {
  auto at = static_cast<const unsigned char*>(address);
  // Negative before the user start: a touch 3 bytes before it gives -3, reported as 3 bytes before
  // its start.
  long into = static_cast<long>(at - b.user);
  std::string how;
  if (freed) {
    found->kind = FindingKind::kBlockUsedAfterFree;
    how = "used after free: " + verb + " at byte " + std::to_string(into) +
          " after it was freed";
  } else if (at < b.user) {
    found->kind = FindingKind::kBlockUnderrun;
    how = "underrun: " + verb + " " + std::to_string(-into) +
          " byte(s) before its start";
  } else {
    found->kind = FindingKind::kBlockOverrun;
    how = "overrun: " + verb + " at byte " + std::to_string(into) + ", " +
          std::to_string(into - static_cast<long>(b.size)) + " past its end";
  }
  found->subject = b.name;
  found->text = StoryOf(b) + " " + how + ", " + where + " in " + Message();
}

bool GuardedHeap::Near(const void* address, Finding* found) const {
  OneAtATime lock;
  bool freed = false;
  const Block* b = Holding(address, &freed);
  if (!b) return false;
  // Near changes nothing: it ignores and leaves every reported mark.
  Describe(*b, address, freed, "touched", "found by the sanitizer", found);
  return true;
}

bool GuardedHeap::Fault(const void* address, bool writing,
                        const std::string& where, Finding* found) {
  OneAtATime lock;
#ifdef _WIN32
  bool freed = false;
  Block* b = const_cast<Block*>(Holding(address, &freed));
  // Blocks without pages have no protected page, so such a fault is not the heap's to explain.
  if (!b || !b->pages) return false;
  // The faulting instruction stops it, not a later look.
  Describe(*b, address, freed, writing ? "written" : "read",
           "stopped at the faulting instruction " + where, found);
  // Marked reported, so ProtectUnreported leaves this block open from now on.
  b->reported = true;
  // The whole span is opened so that the faulting instruction can run again and complete.
  Protect(b->base, b->span, PAGE_READWRITE);
  return true;
#else
  (void)address, (void)writing, (void)where, (void)found;
  return false;
#endif
}

#ifdef _WIN32
namespace {
// A block's pages that are never accessible while it is guarded: its
// guard page while it lives, all of them once freed.
void Closed(unsigned char* base, size_t span, bool freed, unsigned char** at,
            size_t* n) {
  size_t page = PageSize();
  *at = freed ? base : base + span - page;
  *n = freed ? span : page;
}
}  // namespace

bool GuardedHeap::ProtectUnreported(unsigned long protection) {
  bool any = false;
  auto protect = [&](Block& b, bool freed) {
    // Reported blocks stay open, and blocks without pages have nothing to close.
    if (!b.pages || b.reported) return;
    unsigned char* at;
    size_t n;
    Closed(b.base, b.span, freed, &at, &n);
    Protect(at, n, protection);
    any = true;
  };
  for (auto& [key, b] : live_) protect(b, false);
  for (Block& b : quarantine_) protect(b, true);
  return any;
}

bool GuardedHeap::OpenForStep() {
  OneAtATime lock;
  // Opening every closed page lets the single instruction complete whatever it touches; Stepped
  // then closes them again.
  return ProtectUnreported(PAGE_READWRITE);
}

bool GuardedHeap::Stepped(const std::vector<uintptr_t>& registers,
                          const std::string& where, Finding* found) {
  OneAtATime lock;
  Block* touched = nullptr;
  bool freed = false;
  const unsigned char* address = nullptr;
  auto look = [&](Block& b, bool isFreed) {
    // Only the first block found is taken; every later block is skipped once touched is set.
    if (!b.pages || b.reported || touched) return;
    unsigned char* at;
    size_t n;
    Closed(b.base, b.span, isFreed, &at, &n);
    unsigned char want = isFreed ? kFreedByte : kGuardByte;
    // A freed block's guards keep their own pattern.
    const unsigned char* from = isFreed ? b.user : at;
    size_t count = isFreed ? b.size : n;
    // A write shows as a changed byte, in a live block's guard page against kGuardByte or in a
    // freed block's user bytes against kFreedByte, and that byte gives its exact address.
    size_t first = FirstChanged(from, count, want);
    if (first < count) {
      touched = &b;
      freed = isFreed;
      address = from + first;
    }
    // With no changed byte, a register pointing into the closed pages counts as a read of that
    // block, still without an address.
    for (uintptr_t r : registers)
      if (!touched && r >= reinterpret_cast<uintptr_t>(at) &&
          r < reinterpret_cast<uintptr_t>(at + n) && !address) {
        touched = &b;
        freed = isFreed;
      }
  };
  for (auto& [key, b] : live_) look(b, false);
  for (Block& b : quarantine_) look(b, true);
  if (touched) {
    // A changed byte means a write, while a match by register alone means a read.
    bool writing = address != nullptr;
    if (!address) {
      // For a read, the address becomes the last register that points anywhere into the block's
      // span.
      for (uintptr_t r : registers)
        if (r >= reinterpret_cast<uintptr_t>(touched->base) &&
            r < reinterpret_cast<uintptr_t>(touched->base + touched->span))
          address = reinterpret_cast<const unsigned char*>(r);
    }
    Describe(*touched, address, freed, writing ? "written" : "read",
             "stopped at the faulting instruction " + where, found);
    touched->reported = true;
  }
  // Closes every page again except those of reported blocks, including the one just reported,
  // which stays open.
  ProtectUnreported(PAGE_NOACCESS);
  return touched != nullptr;
}
#endif
