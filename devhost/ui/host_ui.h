// What a person does to the host, as one interface: the headless host acts
// on the dialog-manager model directly, the Win32 host sends the real
// windows their own messages, so a script walks the path of a click.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "devhost/core/dialog_model.h"
#include "devhost/core/menus.h"
#include "host/types.h"

class HostUi {
 public:
  virtual ~HostUi() = default;

  // True when there are real windows to look at and take pictures of.
  virtual bool HasWindows() const = 0;
  // The plug-in's library was loaded (again): its templates are read anew.
  virtual void Loaded() {}
  // The plug-in's menu items changed: the menu bar is built anew.
  virtual void MenusChanged() {}
  // Lets the windows handle what is pending, painting included.
  virtual void Settle() {}

  // The host comes up without the plug-in: its window (where there is one)
  // shown, no message sent, so that a script can start the plug-in itself
  // and every later step reaches it as after a launch. False with *why.
  virtual bool Open(std::string* why) = 0;
  // The application starts: the host comes up, then start-up, the host
  // window shown, the application-started notification. Answers the first
  // nonzero result.
  virtual HostError Launch() = 0;
  // The application ends: shut-down; the host window goes. *result is the
  // shut-down's answer; false with *why when the host could not send it.
  virtual bool Quit(HostError* result, std::string* why) = 0;

  // What a person does through the menus. Each sets *result to the
  // plug-in's answer (the first nonzero one when several messages went),
  // or answers false with *why when the action could not reach the plug-in.
  // The menus open: "AI Update" to each item that asked for it.
  virtual bool OpenMenus(HostError* result, std::string* why) = 0;
  // The person chooses `item`: "AI Go".
  virtual bool Choose(MenuItem& item, HostError* result, std::string* why) = 0;
  // "Help" > "About Plug-ins...".
  virtual bool About(HostError* result, std::string* why) = 0;

  // A click on the dialog's item.
  virtual void Press(ModelDialog& dialog, int32_t itemId) = 0;
  // The dialog's window dragged so its top-left corner is at (left, top).
  virtual void Move(ModelDialog& dialog, int32_t left, int32_t top) = 0;
  // The dialog closed from its frame.
  virtual void Close(ModelDialog& dialog) = 0;
  // The dialog put into dock `group` with dock `code` (devhost/core/dock.h),
  // the way a drop onto the dock does it: docked or floating by the code.
  virtual void Dock(ModelDialog& dialog, const std::string& group,
                    int32_t code) = 0;

  // Writes a PNG picture of the host window (dialog null) or of a dialog
  // as drawn; counts its distinct colours. False with *why when it cannot.
  virtual bool Snapshot(ModelDialog* dialog, const std::string& path,
                        size_t* colours, std::string* why) {
    (void)dialog, (void)path, (void)colours;
    *why = "no windows in this build";
    return false;
  }
  // What the real menu shows for `item`: true, with *checked, when there is
  // a real menu to ask.
  virtual bool MenuShowsChecked(const MenuItem& item, bool* checked) {
    (void)item, (void)checked;
    return false;
  }
  // Whether the dialog's window stands in the host's dock: true, with
  // *docked, when there are windows to ask.
  virtual bool ShowsDocked(const ModelDialog& dialog, bool* docked) {
    (void)dialog, (void)docked;
    return false;
  }
  // What the item's control shows: true, with *text, when there is one.
  virtual bool ControlText(const ModelItem& item, std::string* text) {
    (void)item, (void)text;
    return false;
  }
};
