#include "devhost/ui/win32/dialog_windows.h"

#include <string.h>

#include <string>
#include <vector>

#include "devhost/plugin_file/dialog_template.h"
#include "devhost/plugin_file/object_watch.h"

namespace {

// The dialog procedure reaches the layer through this; one host at a time.
Win32Dialogs* gLayer = nullptr;

constexpr int32_t kStyleFloating = 3;

}  // namespace

bool Win32Dialogs::Open(ModelDialog& dialog) {
  gLayer = this;
  HRSRC found =
      module_ ? FindResourceA(module_, MAKEINTRESOURCEA(dialog.templateId),
                              MAKEINTRESOURCEA(5))
              : nullptr;
  HGLOBAL loaded = found ? LoadResource(module_, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return false;
  // A copy without WS_VISIBLE: the window shows when the model says so,
  // after the plug-in's init procedure.
  DWORD size = SizeofResource(module_, found);
  std::vector<DWORD> copy((size + 3) / 4);
  memcpy(copy.data(), bytes, size);
  DialogTemplateInfo info;
  size_t styleOffset = 0;
  std::string why;
  if (!ParseDialogTemplate(static_cast<const uint8_t*>(bytes), size, &info,
                           &styleOffset, &why))
    return false;
  DWORD style;
  memcpy(&style, reinterpret_cast<char*>(copy.data()) + styleOffset,
         sizeof style);
  style &= ~WS_VISIBLE;
  memcpy(reinterpret_cast<char*>(copy.data()) + styleOffset, &style,
         sizeof style);
  HWND window = CreateDialogIndirectParamA(
      module_, reinterpret_cast<LPCDLGTEMPLATEA>(copy.data()), owner_,
      Procedure, reinterpret_cast<LPARAM>(&dialog));
  if (!window) return false;
  MarkHostWindow(window);  // the plug-in asked for it, but it is the host's
  dialog.window = window;
  if (dialog.style == kStyleFloating) {
    SetWindowLongA(window, GWL_EXSTYLE,
                   GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                     SWP_FRAMECHANGED);
    // A drop onto the dock goes the dialog manager's way, as the plug-in's
    // own AdmGroupSetInfo does.
    if (dock_)
      dock_->Add(window, &dialog.group, &dialog.dockCode,
                 [this, &dialog](HWND, const std::string& group, int32_t code) {
                   host_.dialogs.SetGroup(dialog, group, code);
                 });
  }
  if (dialog.modal) {
    // Over the middle of the host window, which waits until it ends.
    RECT o, d;
    GetWindowRect(owner_, &o);
    GetWindowRect(window, &d);
    SetWindowPos(window, nullptr,
                 o.left + ((o.right - o.left) - (d.right - d.left)) / 2,
                 o.top + ((o.bottom - o.top) - (d.bottom - d.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (owner_) EnableWindow(owner_, FALSE);
  }
  Follow(dialog);
  return true;
}

void Win32Dialogs::Close(ModelDialog& dialog) {
  HWND window = WindowOf(dialog);
  if (!window) return;
  // The model forgets the dialog next: the window must not reach it.
  SetWindowLongPtrA(window, DWLP_USER, 0);
  dialog.window = nullptr;
  if (dock_) dock_->Remove(window);
  if (dialog.modal && owner_) {
    EnableWindow(owner_, TRUE);
    SetActiveWindow(owner_);
  }
  DestroyWindow(window);
}

void Win32Dialogs::Show(ModelDialog& dialog, bool show) {
  if (HWND window = WindowOf(dialog)) {
    ShowWindow(window, show ? (dialog.modal ? SW_SHOW : SW_SHOWNA) : SW_HIDE);
    if (show) UpdateWindow(window);
    if (dock_) dock_->LayOut();
  }
}

void Win32Dialogs::Regroup(ModelDialog& dialog) {
  if (HWND window = WindowOf(dialog))
    if (dock_) dock_->Regroup(window);
}

void Win32Dialogs::Place(ModelDialog& dialog, const HostRect& bounds) {
  // Pixels, frame included, whatever the template's dialog units come to.
  if (HWND window = WindowOf(dialog))
    SetWindowPos(window, nullptr, bounds.left, bounds.top,
                 bounds.right - bounds.left, bounds.bottom - bounds.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Dialogs::ShowText(ModelItem& item) {
  HWND window = item.dialog ? WindowOf(*item.dialog) : nullptr;
  if (window && item.id != -1)
    SetDlgItemTextA(window, item.id, item.text.c_str());
}

ModelDialog* Win32Dialogs::DialogOf(HWND window) {
  return reinterpret_cast<ModelDialog*>(GetWindowLongPtrA(window, DWLP_USER));
}

void Win32Dialogs::Follow(ModelDialog& dialog) {
  HWND window = WindowOf(dialog);
  RECT r;
  if (!window || !GetWindowRect(window, &r)) return;
  dialog.bounds = {r.left, r.top, r.right, r.bottom};
  dialog.visible = IsWindowVisible(window) != 0;
}

void Win32Dialogs::Command(ModelDialog& dialog, WPARAM wparam, LPARAM lparam) {
  int id = static_cast<int16_t>(LOWORD(wparam));
  int code = HIWORD(wparam);
  if (lparam && code == BN_CLICKED) {
    host_.CallBack([&] { host_.dialogs.Press(dialog, id); });
  } else if (!lparam && id == IDOK) {
    // Enter: the default button, which is OK in a plug-in's dialog.
    host_.CallBack([&] { host_.dialogs.Press(dialog, 1); });
  } else if (!lparam && id == IDCANCEL) {
    CloseFromFrame(dialog);  // Escape
  }
}

void Win32Dialogs::CloseFromFrame(ModelDialog& dialog) {
  if (dialog.modal) {
    dialog.dismissed = true;  // the modal loop ends it
    return;
  }
  // The dialog manager destroys it on its own: the destroy procedure runs.
  host_.CallBack([&] { host_.dialogs.Destroy(&dialog); });
}

INT_PTR CALLBACK Win32Dialogs::Procedure(HWND window, UINT message,
                                         WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(window, DWLP_USER, lparam);
    reinterpret_cast<ModelDialog*>(lparam)->window = window;
    return TRUE;
  }
  ModelDialog* dialog = DialogOf(window);
  if (!dialog || !gLayer) return FALSE;
  switch (message) {
    case WM_WINDOWPOSCHANGED:
      gLayer->Follow(*dialog);
      return FALSE;
    case WM_COMMAND:
      gLayer->Command(*dialog, wparam, lparam);
      return TRUE;
    case WM_CLOSE:
      gLayer->CloseFromFrame(*dialog);
      return TRUE;
    case WM_ENTERSIZEMOVE:
      if (gLayer->dock_) gLayer->dock_->DragBegins(window);
      return FALSE;
    case WM_EXITSIZEMOVE:
      if (gLayer->dock_) {
        POINT at;
        GetCursorPos(&at);
        gLayer->dock_->Dropped(window, at);
      }
      return FALSE;
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == DockColumn::kDockCommand && gLayer->dock_) {
        gLayer->dock_->Toggle(window);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // Gone with its owner: the model must not reach a dead window.
      dialog->window = nullptr;
      if (gLayer->dock_) gLayer->dock_->Remove(window);
      return FALSE;
  }
  return FALSE;
}
