#include "plugin/dialogs/error_reporter.h"

#include <string.h>

#include "host/names.h"
#include "plugin/dialogs/ok_button.h"
#include "plugin/shell/strings.h"
#include "plugin/shell/suite_table.h"

namespace {

constexpr int32_t kMessageListId = 16050;
constexpr int32_t kErrorDialogTemplateId = 16051;
constexpr char kErrorDialogName[] = "Error Dialog";

constexpr int32_t kOkItem = 1;
constexpr int32_t kMessageItem = 2;
constexpr int32_t kCodeItem = 3;

// Entry numbers travel as signed 16-bit values. The message of a code entry
// sits right behind it, so the last code entry with a reachable message is
// 32,765; a walk that gets past it ends as if 32,767 were the empty entry.
constexpr int32_t kLastCodeEntry = 32765;

bool StartsDecimal(char c) { return c == '-' || (c >= '0' && c <= '9'); }

// The value cut toward zero, then its low 16 bits sign-extended. Anything
// the conversion to 32 bits would not define (not a number, out of range)
// gives 0, which no report carries.
HostError CodeFromReal(float real) {
  // The conversion itself cuts toward zero. Of the values it defines only
  // -2147483648 has a magnitude of 2^31, and its low 16 bits are 0 anyway.
  // Not a number fails both comparisons.
  if (!(real > -2147483648.0f && real < 2147483648.0f)) return 0;
  // A conversion to a narrower signed type keeps the low bits (GCC, Clang).
  return static_cast<int16_t>(static_cast<int32_t>(real));
}

// A length-prefixed decimal text as a code, through the host's conversion.
HostError CodeFromDecimal(const unsigned char* text) {
  // Stays out of range, and so gives 0, when the host writes nothing.
  float real = 4294967296.0f;
  sAiUser->AiTextToReal(text, &real);
  return CodeFromReal(real);
}

// Whether the first four characters, zeros for any the entry lacks, are the
// code's bytes from the lowest address up. Compared a byte at a time: an
// entry that differs in its first character, which is nearly every one on
// the way to the code, costs one comparison, and nothing is read behind the
// entry's terminator.
bool CharsAreCode(const char* text, HostError code) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
                "the code's first byte is its lowest");
  uint32_t rest = static_cast<uint32_t>(code);
  for (int i = 0; i < 4; ++i, rest >>= 8) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c != (rest & 0xFF)) return false;
    if (c == 0) return (rest >> 8) == 0;
  }
  return true;
}

}  // namespace

void ReportError(HostMessage* message, HostError code) {
  if (code == 0 || code == kErrorStop) return;
  if (!sAdmBasic || !sAdmDialog) return;
  // The number conversions and the dialog's items need these as well; a
  // report that cannot be made whole is not made at all.
  if (!sAiUser || !sAdmItem) return;

  // The host writes an entry behind the first byte, where a decimal entry
  // needs only its length put in front to be handed on length-prefixed, no
  // character moved. Nothing is read past the 255 bytes the host was given
  // and nothing behind an entry's terminator, so a lookup that writes
  // nothing reads as the end of the list and an unterminated entry as its
  // first 255 characters.
  unsigned char buffer[256];
  char* text = reinterpret_cast<char*>(buffer + 1);
  bool matched = false;
  int32_t entry = 1;
  for (; entry <= kLastCodeEntry; entry += 2) {
    text[0] = 0;
    sAdmBasic->AdmGetListString(message->pluginRef, kMessageListId,
                                static_cast<int16_t>(entry), text, 255);
    if (text[0] == 0) break;
    if (StartsDecimal(text[0])) {
      buffer[0] = static_cast<unsigned char>(LengthUpTo(text, 255));
      matched = CodeFromDecimal(buffer) == code;
    } else {
      matched = CharsAreCode(text, code);
    }
    if (matched) break;
  }

  ErrorDialogRecord record = {};
  int32_t messageEntry = matched ? entry + 1 : entry - 1;
  if (sAdmBasic->AdmGetListString(
          message->pluginRef, kMessageListId,
          static_cast<int16_t>(messageEntry), record.messageText,
          static_cast<int32_t>(sizeof record.messageText)) != 0)
    return;
  record.messageText[sizeof record.messageText - 1] = 0;

  if (code >= -65536 && code <= 65535) {
    NumericCodeToText(code, record.codeText);
  } else {
    auto* text = reinterpret_cast<unsigned char*>(record.codeText);
    FourCharCodeToText(code, text);
    MakeNulTerminated(text);
  }
  ShowErrorDialog(message, &record);
}

int32_t ShowErrorDialog(HostMessage* message, ErrorDialogRecord* record) {
  if (!sAdmDialog || !sAdmItem) return 0;
  sAdmDialog->AdmDialogModal(message->pluginRef, kErrorDialogName,
                             kErrorDialogTemplateId, kAdmStyleModal,
                             ErrorDialogInitProc, record);
  return 0;
}

HostError HOST_API ErrorDialogInitProc(AdmDialogRef dialog) {
  sAdmItem->AdmItemSetNotifyProc(sAdmDialog->AdmDialogGetItem(dialog, kOkItem),
                                 OkNotifyProc);
  auto* record =
      static_cast<ErrorDialogRecord*>(sAdmDialog->AdmDialogGetUserData(dialog));
  if (!record) return 0;
  sAdmItem->AdmItemSetText(sAdmDialog->AdmDialogGetItem(dialog, kMessageItem),
                           record->messageText);
  sAdmItem->AdmItemSetText(sAdmDialog->AdmDialogGetItem(dialog, kCodeItem),
                           record->codeText);
  return 0;
}

void ParseNumericCode(char* buffer, HostError* code) {
  unsigned char* text = MakeLengthPrefixed(buffer);
  *code = text ? CodeFromDecimal(text) : 0;
}

HostError FourCharCodeFromText(const unsigned char* text) {
  HostError code;
  memcpy(&code, text + 1, sizeof code);
  return code;
}

void FourCharCodeToText(HostError code, unsigned char* text) {
  text[0] = 4;
  memcpy(text + 1, &code, sizeof code);
}

void NumericCodeToText(HostError code, char* text) {
  // The host may write up to 255 characters; the code text holds 15.
  unsigned char scratch[256] = {};
  sAiUser->AiRealToText(static_cast<float>(code), 0, scratch);
  const char* decimal = MakeNulTerminated(scratch);
  size_t length = strlen(decimal);
  if (length > sizeof ErrorDialogRecord::codeText - 1)
    length = sizeof ErrorDialogRecord::codeText - 1;
  memcpy(text, decimal, length);
  text[length] = 0;
}
