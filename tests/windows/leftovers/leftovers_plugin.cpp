// A plug-in that leaves one of each object of the system the host counts on
// Windows, for the host to find: "SP Interface"/"Make" makes them (a window
// with a child, a dialog made without CreateWindowEx, a message-only
// window, a pen, brush, font, bitmap, device context and region, a thread
// and a window timer, a hook), "Release" lets go of them all the way a
// plug-in should, "Brush" makes a brush alone, whose handle rides through
// an unload in the host's globals field.
#define WIN32_LEAN_AND_MEAN
#include <string.h>
#include <windows.h>

#include "host/message.h"

namespace {

struct Objects {
  HWND window, dialog, messages;
  HGDIOBJ gdi[6];
  UINT_PTR threadTimer;
  HHOOK hook;
  HBRUSH brush;  // "Brush"
};
Objects gMade;

LRESULT CALLBACK PassOn(int code, WPARAM w, LPARAM l) {
  return CallNextHookEx(nullptr, code, w, l);
}

INT_PTR CALLBACK Quiet(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A dialog built by the dialog engine: no CreateWindowEx of the plug-in's.
struct DialogTemplate {
  DLGTEMPLATE head;
  WORD menu, type;
  wchar_t title[16];
};
const DialogTemplate kDialog alignas(4) = {
    {WS_POPUP | WS_CAPTION, 0, 0, 0, 0, 100, 40}, 0, 0, L"Leftover Dialog"};

void Make() {
  gMade.window = CreateWindowExA(0, "STATIC", "Leftover Window", WS_POPUP, 0, 0,
                                 10, 10, nullptr, nullptr, nullptr, nullptr);
  CreateWindowExA(0, "BUTTON", "Leftover Child", WS_CHILD, 0, 0, 5, 5,
                  gMade.window, nullptr, nullptr, nullptr);
  gMade.dialog =
      CreateDialogIndirectParamA(nullptr, &kDialog.head, nullptr, Quiet, 0);
  gMade.messages =
      CreateWindowExA(0, "STATIC", "Leftover Message Window", 0, 0, 0, 0, 0,
                      HWND_MESSAGE, nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  gMade.gdi[0] = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  gMade.gdi[1] = CreateSolidBrush(RGB(4, 5, 6));
  gMade.gdi[2] =
      CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
  gMade.gdi[3] = CreateCompatibleBitmap(dc, 4, 4);
  gMade.gdi[4] = dc;
  gMade.gdi[5] = CreateRectRgn(0, 0, 4, 4);
  gMade.threadTimer = SetTimer(nullptr, 0, 1000000, nullptr);
  SetTimer(gMade.window, 7, 1000000, nullptr);
  gMade.hook = SetWindowsHookExA(WH_CBT, PassOn, nullptr, GetCurrentThreadId());
}

void Release() {
  KillTimer(gMade.window, 7);
  if (gMade.threadTimer) KillTimer(nullptr, gMade.threadTimer);
  if (gMade.hook) UnhookWindowsHookEx(gMade.hook);
  // The child goes with its parent.
  HWND windows[] = {gMade.window, gMade.dialog, gMade.messages};
  for (HWND w : windows)
    if (w) DestroyWindow(w);
  for (int i = 0; i < 6; ++i) {
    if (!gMade.gdi[i]) continue;
    if (i == 4)
      DeleteDC(static_cast<HDC>(gMade.gdi[i]));
    else
      DeleteObject(gMade.gdi[i]);
  }
  if (gMade.brush) DeleteObject(gMade.brush);
  gMade = Objects{};
}

}  // namespace

extern "C" __declspec(dllexport) HostError HOST_API
    PluginMain(const char* caller, const char* selector, HostMessage* message) {
  if (strcmp(caller, "SP Access") == 0) {
    if (strcmp(selector, "Unload") == 0) message->globals = gMade.brush;
    if (strcmp(selector, "Reload") == 0)
      gMade.brush = static_cast<HBRUSH>(message->globals);
    return 0;
  }
  if (strcmp(caller, "SP Interface") != 0) return 0;
  if (strcmp(selector, "Make") == 0) Make();
  if (strcmp(selector, "Brush") == 0) gMade.brush = CreateSolidBrush(0);
  if (strcmp(selector, "Release") == 0) Release();
  return 0;
}
