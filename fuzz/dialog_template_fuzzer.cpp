// Any bytes as a plug-in's RT_DIALOG resource: the reader must answer,
// never read outside them, give a reason whenever it says no, and when it
// says yes, its style offset must lie inside the bytes (the Win32 host
// writes there) and every item the header counts must have been read.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "devhost/plugin_file/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DialogTemplateInfo info;
  size_t styleOffset = 0;
  std::string why;
  if (!ParseDialogTemplate(data, size, &info, &styleOffset, &why)) {
    if (why.empty()) abort();
    return 0;
  }
  if (styleOffset > size || size - styleOffset < 4) abort();
  uint32_t style = 0;
  for (int i = 3; i >= 0; --i) style = style << 8 | data[styleOffset + i];
  if (info.visible != ((style & kWindowStyleVisible) != 0)) abort();
  bool extended =
      data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
  size_t countAt = extended ? 16 : 8;
  if (countAt + 2 > size) abort();
  size_t count = data[countAt] | data[countAt + 1] << 8;
  if (info.items.size() != count) abort();
  return 0;
}
