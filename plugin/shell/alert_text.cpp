#include "plugin/shell/alert_text.h"

namespace {

// The decimal digits of `value`, with its sign, written backwards from the
// end of `buffer`; returns where they start. Unsigned arithmetic gives
// -2147483648 a magnitude.
const char* Decimal(int32_t value, char (&buffer)[12]) {
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value)
                                 : static_cast<uint32_t>(value);
  char* start = buffer + sizeof buffer - 1;
  *start = 0;
  do {
    *--start = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--start = '-';
  return start;
}

}  // namespace

void FormatSuiteAlert(char (&alert)[kAlertTextSize], HostError code,
                      const char* suite, int32_t version) {
  char codeText[12];
  char versionText[12];
  const char* const parts[] = {
      "Error: ",     Decimal(code, codeText),       ", suite: ", suite,
      ", version: ", Decimal(version, versionText), "!"};
  char* next = alert;
  char* const last = alert + kAlertTextSize - 1;
  for (const char* part : parts)
    while (*part && next < last) *next++ = *part++;
  *next = 0;
}
