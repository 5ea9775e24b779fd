// Pictures of windows as Windows drew them on the screen.
#pragma once

#include <stddef.h>
#include <windows.h>

#include <string>

// Puts `window` on top and has it paint anew; the caller then lets pending
// messages run so the picture reaches the screen before it is copied.
void BringForward(HWND window);
// Copies `window`'s rectangle, frame included, from the screen, and writes
// it to `path` as a PNG. Counts the picture's distinct
// colours into *colours. False with *why when it cannot.
bool SnapshotWindow(HWND window, const std::string& path, size_t* colours,
                    std::string* why);
