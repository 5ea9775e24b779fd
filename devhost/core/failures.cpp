/*
 * Classifies each host operation by how its failure reaches the plug-in. From that table it
 * derives whether a session may fail the call, the text explaining why a call cannot fail, and a
 * help listing. Every query goes through FailureKindOf, a linear search of the one static table.
 */
#include "devhost/core/failures.h"

namespace {

using K = FailureKind;

const char* KindText(FailureKind kind) {
  switch (kind) {
    case K::kErrorCode:
      return "answers an error code; any session may fail it, with any code";
    case K::kNullAnswer:
      return "answers null for failure; any session may fail it, and it "
             "answers null";
    case K::kQuestion:
      return "answers yes or no; no session fails it: it cannot fail, only "
             "lie";
    case K::kUnseen:
      return "answers nothing the plug-in can read as failure; only hostile "
             "sessions fail it";
  }
  // Reached only for a value outside the four enumerators.
  return "?";
}

}  // namespace

const std::vector<OperationFailure>& OperationFailures() {
  // Built once, on the first call, and shared by every caller.
  static const std::vector<OperationFailure> table = {
      {"SpAcquireSuite", K::kErrorCode},
      {"SpReleaseSuite", K::kErrorCode},
      {"SpIsEqual", K::kQuestion},
      {"SpAllocateBlock", K::kErrorCode},
      {"SpFreeBlock", K::kErrorCode},
      {"SpAcquirePlugin", K::kErrorCode},
      {"SpReleasePlugin", K::kErrorCode},
      {"AiPutBooleanPref", K::kErrorCode},
      {"AiGetIntegerPref", K::kErrorCode},
      {"AiPutIntegerPref", K::kErrorCode},
      {"AiGetStringPref", K::kErrorCode},
      {"AiPutStringPref", K::kErrorCode},
      {"AiGetPointPref", K::kErrorCode},
      {"AiPutPointPref", K::kErrorCode},
      {"AiPushAppContext", K::kErrorCode},
      {"AiPopAppContext", K::kErrorCode},
      {"AsCopyString", K::kErrorCode},
      {"AiRealToText", K::kErrorCode},
      {"AiTextToReal", K::kErrorCode},
      {"AiAddMenuItem", K::kErrorCode},
      {"AiCheckMenuItem", K::kErrorCode},
      {"AiAddNotifier", K::kErrorCode},
      {"AdmGetListString", K::kErrorCode},
      {"AdmShowAlert", K::kUnseen},
      {"AdmGetPaletteArea", K::kUnseen},
      // "returns it, or 0"
      {"AdmDialogCreate", K::kNullAnswer},
      // Its integer is what ended the dialog; none of its values is named
      // as failure, so a plug-in cannot tell a dialog never shown.
      {"AdmDialogModal", K::kUnseen},
      {"AdmDialogDestroy", K::kUnseen},
      {"AdmDialogSetDestroyProc", K::kUnseen},
      {"AdmDialogGetUserData", K::kUnseen},
      {"AdmDialogGetPluginRef", K::kUnseen},
      {"AdmDialogShow", K::kUnseen},
      {"AdmDialogIsVisible", K::kQuestion},
      {"AdmDialogSetBoundsRect", K::kUnseen},
      {"AdmDialogGetBoundsRect", K::kUnseen},
      // "the dialog's item ..., or 0"
      {"AdmDialogGetItem", K::kNullAnswer},
      {"AdmGroupGetInfo", K::kUnseen},
      {"AdmGroupSetInfo", K::kUnseen},
      {"AdmItemSetNotifyProc", K::kUnseen},
      {"AdmItemDefaultNotify", K::kUnseen},
      {"AdmItemSetText", K::kUnseen},
  };
  return table;
}

FailureKind FailureKindOf(const std::string& operation) {
  for (const OperationFailure& row : OperationFailures())
    if (operation == row.operation) return row.kind;
  // An operation missing from the table counts as unseen, so LegalToFail rejects it and
  // FailureHostility gives it the unseen explanation.
  return K::kUnseen;
}

bool LegalToFail(const std::string& operation) {
  FailureKind kind = FailureKindOf(operation);
  // Error-code and null-answer operations may fail; yes-or-no questions and unseen operations may
  // not.
  return kind == K::kErrorCode || kind == K::kNullAnswer;
}

std::string FailureHostility(const std::string& operation) {
  switch (FailureKindOf(operation)) {
    case K::kErrorCode:
    case K::kNullAnswer:
      // An empty answer means the failure is legal.
      return "";
    case K::kQuestion:
      return operation + " answers yes or no and cannot fail, only lie";
    case K::kUnseen:
      break;
  }
  return operation +
         " answers nothing the plug-in can read as failure, so it cannot "
         "know the call failed";
}

bool OneFailureSuffices(const std::string& operation) {
  // True only for the null-answer kind; error-code operations answer false.
  return FailureKindOf(operation) == K::kNullAnswer;
}

std::string FailuresText() {
  std::string out = "How each host call can fail:\n";
  // Kinds are listed in this fixed order, and each kind lists its operations in table order.
  for (FailureKind kind :
       {K::kErrorCode, K::kNullAnswer, K::kQuestion, K::kUnseen}) {
    out += std::string("  ") + KindText(kind) + ":\n   ";
    size_t width = 3;
    for (const OperationFailure& row : OperationFailures()) {
      if (row.kind != kind) continue;
      std::string name = std::string(" ") + row.operation;
      // Wraps before a name would pass column 78. width starts at 3 for the indent and counts each
      // name's leading space, so " AdmDialogCreate" moves it from 3 to 19.
      if (width + name.size() > 78) {
        out += "\n   ";
        width = 3;
      }
      out += name;
      width += name.size();
    }
    out += "\n";
  }
  return out;
}
