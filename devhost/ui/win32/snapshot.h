// Pictures of windows as Windows drew them on the screen.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <windows.h>

#include <string>
#include <vector>

// Puts `window` on top and has it paint anew; the caller then lets pending
// messages run so the picture reaches the screen before it is copied.
void BringForward(HWND window);
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows from the top, three bytes a pixel
  size_t Colours() const;    // distinct colours
  bool operator==(const Picture& other) const {
    return width == other.width && height == other.height && rgb == other.rgb;
  }
};

// Copies `window`'s rectangle, frame included, from the screen. False with
// *why when it cannot.
bool CaptureWindow(HWND window, Picture* picture, std::string* why);
// Encodes the picture as a PNG file.
bool WritePng(const Picture& picture, const std::string& path,
              std::string* why);
