/*
 * Turns each FindingKind into the hyphenated name that reports and baselines use, and sorts the
 * kinds into three groups: imbalances left at a run's end, over-releases, and memory faults. No
 * kind is in two groups, and the discipline kinds, kSuiteNotServed and kProblem are in none of
 * them.
 */
#include "devhost/core/finding.h"

// There is no default, so a kind added to the enum without a case here falls through to the "?"
// below.
const char* FindingKindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::kSuiteNotHeld:
      return "suite-not-held";
    case FindingKind::kUnknownDialog:
      return "unknown-dialog";
    case FindingKind::kUnknownItem:
      return "unknown-item";
    case FindingKind::kNullItem:
      return "null-item";
    case FindingKind::kContextOutOfOrder:
      return "context-out-of-order";
    case FindingKind::kUnknownContext:
      return "unknown-context";
    case FindingKind::kReservedSlot:
      return "reserved-slot";
    case FindingKind::kSuiteReleasedUnheld:
      return "suite-released-unheld";
    case FindingKind::kBlockFreedTwice:
      return "block-freed-twice";
    case FindingKind::kBlockUnknown:
      return "block-unknown";
    case FindingKind::kAccessRefReleasedTwice:
      return "access-reference-released-twice";
    case FindingKind::kAccessRefUnknown:
      return "access-reference-unknown";
    case FindingKind::kDialogOutlivedLibrary:
      return "dialog-outlived-library";
    case FindingKind::kBlockOverrun:
      return "block-overrun";
    case FindingKind::kBlockUnderrun:
      return "block-underrun";
    case FindingKind::kBlockUsedAfterFree:
      return "block-used-after-free";
    case FindingKind::kExceptionHidden:
      return "exception-hidden";
    case FindingKind::kSuiteNotServed:
      return "suite-not-served";
    case FindingKind::kSuiteHeld:
      return "suite-held";
    case FindingKind::kBlockNotFreed:
      return "block-not-freed";
    case FindingKind::kAccessRefsHeld:
      return "access-references-held";
    case FindingKind::kContextsOpen:
      return "contexts-open";
    case FindingKind::kDialogLeftOpen:
      return "dialog-left-open";
    case FindingKind::kWindowLeftOpen:
      return "window-left-open";
    case FindingKind::kGdiObjectLeft:
      return "gdi-object-left";
    case FindingKind::kTimerLeft:
      return "timer-left";
    case FindingKind::kHookLeft:
      return "hook-left";
    case FindingKind::kProblem:
      return "problem";
  }
  // Reached only for a value outside the enumerators, such as an integer cast to FindingKind.
  return "?";
}

// True only for the nine balance kinds, each counted once a run has ended.
bool IsImbalance(FindingKind kind) {
  switch (kind) {
    case FindingKind::kSuiteHeld:
    case FindingKind::kBlockNotFreed:
    case FindingKind::kAccessRefsHeld:
    case FindingKind::kContextsOpen:
    case FindingKind::kDialogLeftOpen:
    case FindingKind::kWindowLeftOpen:
    case FindingKind::kGdiObjectLeft:
    case FindingKind::kTimerLeft:
    case FindingKind::kHookLeft:
      return true;
    default:
      return false;
  }
}

// The five kinds raised when something is given back: a suite not held, a block freed twice or
// unknown, or an access reference released twice or unknown.
bool IsOverRelease(FindingKind kind) {
  switch (kind) {
    case FindingKind::kSuiteReleasedUnheld:
    case FindingKind::kBlockFreedTwice:
    case FindingKind::kBlockUnknown:
    case FindingKind::kAccessRefReleasedTwice:
    case FindingKind::kAccessRefUnknown:
      return true;
    default:
      return false;
  }
}

// The three block faults the guarded heap reports, plus kExceptionHidden, a crash the plug-in's
// own handler hid.
bool IsMemoryFault(FindingKind kind) {
  switch (kind) {
    case FindingKind::kBlockOverrun:
    case FindingKind::kBlockUnderrun:
    case FindingKind::kBlockUsedAfterFree:
    case FindingKind::kExceptionHidden:
      return true;
    default:
      return false;
  }
}
