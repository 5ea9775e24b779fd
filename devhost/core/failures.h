// How each host operation can fail, as the plug-in sees it. A host that
// keeps the interface fails a call only in a way the plug-in can see: an
// error code, or a null answer the interface names as failure. A call that
// answers nothing, or a value the interface does not name as failure,
// leaves the plug-in believing it worked, so only a hostile host fails it.
// The gate fails whatever it is told to (a script may fail anything); the
// validator's sessions and its documentation go by this table.
#pragma once

#include <string>
#include <vector>

enum class FailureKind {
  kErrorCode,   // answers a HostError: any failure code
  kNullAnswer,  // answers null, which the interface names as failure
  kQuestion,    // answers yes or no: it cannot fail, only lie
  kUnseen,      // answers nothing, or a value not named as failure
};

struct OperationFailure {
  const char* operation;
  FailureKind kind;
};

// Every operation of host/suites.h, in the header's order.
const std::vector<OperationFailure>& OperationFailures();
// How `operation` fails; one the table does not name (a reserved slot)
// answers nothing the plug-in may rely on, so kUnseen.
FailureKind FailureKindOf(const std::string& operation);
// Whether a host that keeps the interface may fail `operation`.
bool LegalToFail(const std::string& operation);
// Why failing `operation` is hostile; empty when it is legal.
std::string FailureHostility(const std::string& operation);
// Failed answers that differ for the plug-in: a null answer is null
// whatever code stood for it, so one is enough.
bool OneFailureSuffices(const std::string& operation);

// The table as text, for --list and the documentation.
std::string FailuresText();
