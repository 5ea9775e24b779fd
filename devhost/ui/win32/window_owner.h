// A window's messages go to the object that made it: CreateWindow's last
// argument, kept in the window's user data from WM_NCCREATE on. The owner
// keeps its window in `window_`, handles messages in `Handle`, and names
// this procedure a friend.
#pragma once

#include <windows.h>

template <typename Owner>
LRESULT CALLBACK RouteToOwner(HWND window, UINT message, WPARAM wparam,
                              LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<Owner*>(create->lpCreateParams)->window_ = window;
  }
  auto* self =
      reinterpret_cast<Owner*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages before WM_NCCREATE, and after the owner let go of the window.
  if (!self || self->window_ != window)
    return DefWindowProcA(window, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}
