// The Win32 host: the host window with its menus, the plug-in's dialogs as
// real windows, and what a person or a script does sent to them as their
// own messages.
#pragma once

#include <ostream>

#include "devhost/core/host.h"
#include "devhost/plugin_file/session.h"
#include "devhost/ui/host_ui.h"
#include "devhost/ui/win32/dialog_windows.h"
#include "devhost/ui/win32/host_window.h"
#include "devhost/ui/win32/trace_window.h"

// Makes and destroys a window: a process's first window costs most of a
// second under Wine (its display, the desktop), which a child started
// ahead of need pays while it waits.
void PrepareWindows();

class Win32Ui : public HostUi {
 public:
  Win32Ui(DevHost& host, PluginSession& session, std::ostream& out);
  ~Win32Ui() override;

  // Launches and runs until a person closes the host window; with
  // `liveTrace` prints the host calls as they happen; with `cycleLibrary`
  // unloads and loads the library again after each message while it holds
  // no access reference; with `watch` reloads the plug-in when its file
  // changes.
  void RunForPerson(bool liveTrace, bool cycleLibrary, bool watch = false);
  // Debug > Reload plug-in: shut-down, the library freed, the file loaded
  // as it now is, start-up and application-started. A file that no longer
  // loads is named with the reason; the host stays up without it.
  void Reload();
  // Where the interactive host keeps the copies of the plug-in it loads.
  static std::string CopyFolder();

  bool HasWindows() const override { return true; }
  void Loaded() override;
  void MenusChanged() override { window_.RebuildMenus(); }
  void Settle() override;
  // Settle waits for Wine's late messages between its rounds, for what a
  // person or a snapshot sees; a script without pictures, and a replay
  // judged as the validator's sessions are, which never wait, go without.
  void set_pauses(bool pauses) { pauses_ = pauses; }
  bool Open(std::string* why) override;
  HostError Launch() override;
  bool Quit(HostError* result, std::string* why) override;
  bool OpenMenus(HostError* result, std::string* why) override;
  bool Choose(MenuItem& item, HostError* result, std::string* why) override;
  bool About(HostError* result, std::string* why) override;
  void Press(ModelDialog& dialog, int32_t itemId) override;
  void Move(ModelDialog& dialog, int32_t left, int32_t top) override;
  void Close(ModelDialog& dialog) override;
  void Dock(ModelDialog& dialog, const std::string& group,
            int32_t code) override;
  bool Snapshot(ModelDialog* dialog, const std::string& path, size_t* colours,
                std::string* why) override;
  bool MenuShowsChecked(const MenuItem& item, bool* checked) override;
  bool ControlText(const ModelItem& item, std::string* text) override;
  bool ShowsDocked(const ModelDialog& dialog, bool* docked) override;

 private:
  // After each message a person caused: the calls made since the last
  // print (when tracing live) and the alerts shown since, in message boxes.
  void Report();
  // Tells the person, on the terminal and in a message box.
  void Tell(const std::string& text);
  // The plug-in file's time and size, to see it change; empty when missing.
  std::string Stamp() const;
  void Watch();
  // Why the host window cannot take a person's action; empty when it can.
  std::string Unreachable() const;

  DevHost& host_;
  PluginSession& session_;
  std::ostream& out_;
  Win32Dialogs dialogs_;
  HostWindow window_;
  TraceWindow trace_;
  bool running_ = false;  // started and not shut down
  bool pauses_ = true;
  std::string loadedStamp_, lastStamp_;
  bool liveTrace_ = false;
  size_t printed_ = 0;
  size_t alerted_ = 0;
};
