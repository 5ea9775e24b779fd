// Real windows under the dialog-manager model: Windows' own dialog engine
// builds each dialog from the plug-in's template with the plug-in's module
// as the source of its pictures, and the model follows what the windows do.
#pragma once

#include <windows.h>

#include "devhost/core/dialog_model.h"
#include "devhost/core/host.h"
#include "devhost/ui/win32/dock_column.h"

class Win32Dialogs : public DialogWindows {
 public:
  explicit Win32Dialogs(DevHost& host) : host_(host) {}

  // The module the templates and pictures come from, and the window that
  // owns the dialogs. Set before the first dialog is made.
  void set_module(HMODULE module) { module_ = module; }
  void set_owner(HWND owner) { owner_ = owner; }
  // The dock the floating palettes can join.
  void set_dock(DockColumn* dock) { dock_ = dock; }

  bool Open(ModelDialog& dialog) override;
  void Close(ModelDialog& dialog) override;
  void Show(ModelDialog& dialog, bool show) override;
  void Place(ModelDialog& dialog, const HostRect& bounds) override;
  void ShowText(ModelItem& item) override;
  void Regroup(ModelDialog& dialog) override;

  static HWND WindowOf(const ModelDialog& dialog) {
    return static_cast<HWND>(dialog.window);
  }

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam);
  // The model's dialog behind `window`, or null once it has gone.
  static ModelDialog* DialogOf(HWND window);
  void Follow(ModelDialog& dialog);
  void Command(ModelDialog& dialog, WPARAM wparam, LPARAM lparam);
  void CloseFromFrame(ModelDialog& dialog);

  DevHost& host_;
  HMODULE module_ = nullptr;
  HWND owner_ = nullptr;
  DockColumn* dock_ = nullptr;
};
