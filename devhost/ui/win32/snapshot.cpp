/*
 * Takes pictures of windows as they appear on the screen and saves them as PNG files. BringForward
 * raises and repaints a window, the caller pumps messages, then CaptureWindow copies the window's
 * screen rectangle into a 32-bit top-down DIB section and converts it to packed RGB rows. Colours
 * counts distinct colours in a Picture; WritePng encodes with stb_image_write through a write
 * callback on a FILE opened with the host's file names.
 */
#include "devhost/ui/win32/snapshot.h"

#include <stdint.h>

#include <unordered_set>
#include <vector>

// Debian's libstb-dev; its own code, not ours, so its warnings are its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#pragma GCC diagnostic pop

#include "devhost/formats/file_path.h"

void BringForward(HWND window) {
  // PrintWindow gives a blank picture under Wine; the screen holds the
  // real one once the window is on top and has painted.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // RDW_UPDATENOW paints at once instead of waiting for WM_PAINT; GdiFlush pushes out batched GDI
  // drawing.
  RedrawWindow(
      window, nullptr, nullptr,
      RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  GdiFlush();
}

// `why` must not be null. On failure the picture is left as it was.
bool CaptureWindow(HWND window, Picture* picture, std::string* why) {
  RECT r;
  if (!IsWindow(window) || !IsWindowVisible(window) ||
      !GetWindowRect(window, &r)) {
    *why = "the window is not on the screen";
    return false;
  }
  int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) {
    *why = "the window has no area";
    return false;
  }
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes row 0 the top row, the same order Picture.rgb uses.
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  // Four bytes a pixel leaves no row padding, so pixel i starts at byte i * 4.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool copied = false;
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    // CAPTUREBLT includes layered windows in the copy.
    copied = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top,
                    SRCCOPY | CAPTUREBLT) != 0;
    // Drawing into the DIB may be batched; flushed before its bits are read.
    GdiFlush();
    SelectObject(memory, old);
  }
  if (copied) {
    const uint8_t* bgra = static_cast<const uint8_t*>(bits);
    picture->width = width;
    picture->height = height;
    picture->rgb.resize(static_cast<size_t>(width) * height * 3);
    // A 32-bit DIB stores blue, green, red and an unused byte; the fourth byte is dropped and the
    // first three are reversed.
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
      picture->rgb[i * 3] = bgra[i * 4 + 2];
      picture->rgb[i * 3 + 1] = bgra[i * 4 + 1];
      picture->rgb[i * 3 + 2] = bgra[i * 4];
    }
  }
  // Freed whether or not the copy worked.
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!copied) *why = "the screen could not be copied";
  return copied;
}

size_t Picture::Colours() const {
  std::unordered_set<uint32_t> seen;
  // Each pixel is packed into 24 bits, (255, 0, 16) becoming 0xFF0010; an incomplete final triple
  // is skipped.
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    seen.insert(static_cast<uint32_t>(rgb[i]) << 16 | rgb[i + 1] << 8 |
                rgb[i + 2]);
  return seen.size();
}

bool WritePng(const Picture& picture, const std::string& path,
              std::string* why) {
  // Through the host's file names: stb's own fopen takes the code page's.
  FILE* file = OpenFile(path, "wb");
  // Rows are width * 3 bytes; stb may call the writer several times for one file. A null file
  // gives false without calling stb.
  bool written = file && stbi_write_png_to_func(
                             [](void* out, void* data, int size) {
                               fwrite(data, 1, static_cast<size_t>(size),
                                      static_cast<FILE*>(out));
                             },
                             file, picture.width, picture.height, 3,
                             picture.rgb.data(), picture.width * 3);
  // A failing close counts as a failed write, since buffered bytes may not have reached the file.
  if (file && fclose(file) != 0) written = false;
  if (written) return true;
  *why =
      "cannot write \"" + path + "\"; check the folder exists and is writable";
  return false;
}
