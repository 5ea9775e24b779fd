// A window's messages go to the object that made it: CreateWindow's last
// argument, kept in the window's user data from WM_NCCREATE on. The owner
// registers its class with RegisterOwnerClass, keeps its window in
// `window_`, handles messages in `Handle`, names RouteToOwner a friend, and
// lets go of its window with DestroyOwnedWindow.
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

// Registers the window class `name` whose messages go to an Owner; returns
// the module instance to create its windows with. Registering again fails
// harmlessly, so every owner may do it before each window it makes.
template <typename Owner>
HINSTANCE RegisterOwnerClass(const char* name, int backgroundColour) {
  WNDCLASSA type{};
  type.lpfnWndProc = RouteToOwner<Owner>;
  type.hInstance = GetModuleHandleA(nullptr);
  type.hCursor = LoadCursor(nullptr, IDC_ARROW);
  type.hbrBackground = reinterpret_cast<HBRUSH>(backgroundColour + 1);
  type.lpszClassName = name;
  RegisterClassA(&type);
  return type.hInstance;
}

// Destroys an owner's window without routing the messages of its
// destruction to the owner, which is going away.
inline void DestroyOwnedWindow(HWND window) {
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  DestroyWindow(window);
}
