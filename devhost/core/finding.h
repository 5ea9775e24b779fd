// What the host finds wrong with a plug-in, as facts: a kind and its subject
// (the suite, block or dialog concerned, or for a call given something that
// does not exist, the operation: an address says nothing from run to run). The
// words are for a person; code that sorts, counts or replays findings reads the
// facts.
#pragma once

#include <string>

enum class FindingKind {
  // Discipline, found while the plug-in calls the host.
  kSuiteNotHeld,   // subject: the suite called into while not held
  kUnknownDialog,  // subject: the call given a dialog that does not exist
  kUnknownItem,    // subject: the call given an item that does not exist
  kNullItem,  // subject: the call given item 0 (AdmDialogGetItem may answer 0)
  kContextOutOfOrder,  // a context popped while an inner one is open
  kUnknownContext,     // a context popped that is not open
  kReservedSlot,       // subject: "AI Menu Suite slot 3", the slot called
  // Giving back what the host did not hand out, or no longer holds for the
  // plug-in: a real host may take another holder's hold, or free memory
  // that is someone else's by now.
  kSuiteReleasedUnheld,     // subject: the suite given back
  kBlockFreedTwice,         // subject: the block's name
  kBlockUnknown,            // subject: "SpFreeBlock"
  kAccessRefReleasedTwice,  // subject: "SpReleasePlugin"
  kAccessRefUnknown,        // subject: "SpReleasePlugin"
  // subject: the dialog's name; it lived on, with procedures of the
  // plug-in's, while the host unloaded the library (no reference held)
  kDialogOutlivedLibrary,
  // Memory the host handed out, spoiled (devhost/core/guarded_heap.h):
  // subject the block's name, "globals", or its allocator's call,
  // "malloc(8)".
  kBlockOverrun,        // written past its end
  kBlockUnderrun,       // written before its start
  kBlockUsedAfterFree,  // touched after it was freed
  // subject: the message, `"AI Menu", "AI Go"`: an access violation in the
  // plug-in's code that its own handler swallowed (Windows).
  kExceptionHidden,
  // Balance, found when a run has ended.
  kSuiteHeld,       // subject: the suite acquired more than released
  kBlockNotFreed,   // subject: the block's name
  kAccessRefsHeld,  // subject: how many
  kContextsOpen,    // subject: how many
  kDialogLeftOpen,  // subject: the dialog's name
  // The operating system's objects the plug-in made and kept (Windows).
  kWindowLeftOpen,  // subject: the window's class and title, `Static "Tip"`
  kGdiObjectLeft,   // subject: the object's kind, "brush", "font", ...
  kTimerLeft,       // subject: "thread timer" or "window timer"
  kHookLeft,        // subject: the hook's type, "WH_CBT"
  // Noted, never judged: asking is legal, and a plug-in may probe for
  // versions (DevHost::NoteFacts).
  kSuiteNotServed,  // subject: "AI Menu Suite version 8", asked and refused
  // What a session of the validator met besides the host's rules.
  kProblem,  // subject: what it concerns (a message, the plug-in file)
};

// "suite-not-held", ...: the kind as reports and baselines name it.
const char* FindingKindName(FindingKind kind);
// Left unbalanced at the end of a run, rather than a call out of turn.
bool IsImbalance(FindingKind kind);
// Something given back that was not the plug-in's to give: the ledgers'
// other side, which a check of balance takes in with what was kept.
bool IsOverRelease(FindingKind kind);
// Memory spoiled or a crash hidden: no failure the host injected excuses
// it, and a correct plug-in never does it.
bool IsMemoryFault(FindingKind kind);

struct Finding {
  FindingKind kind = FindingKind::kProblem;
  std::string subject;
  std::string text;  // one line for a person
};
