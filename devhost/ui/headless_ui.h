// The host without windows: every action goes straight to the session and
// the dialog-manager model.
#pragma once

#include "devhost/core/host.h"
#include "devhost/plugin_file/session.h"
#include "devhost/ui/host_ui.h"

// Holds references to the host and the session, so both must outlive it; it owns neither.
class HeadlessUi : public HostUi {
 public:
  HeadlessUi(DevHost& host, PluginSession& session)
      : host_(host), session_(session) {}

  // Without windows, Snapshot, MenuShowsChecked, ShowsDocked and ControlText keep the base class's
  // answers of false.
  bool HasWindows() const override { return false; }
  // Nothing to show and no message to send, so opening always succeeds.
  bool Open(std::string*) override { return true; }
  HostError Launch() override;
  // These reach the session directly, so they never answer false; *result carries the plug-in's
  // answer.
  bool Quit(HostError* result, std::string*) override {
    *result = session_.Shutdown();
    return true;
  }
  bool OpenMenus(HostError* result, std::string*) override {
    *result = session_.OpenMenus();
    return true;
  }
  bool Choose(MenuItem& item, HostError* result, std::string* why) override;
  bool About(HostError* result, std::string*) override {
    *result = session_.About();
    return true;
  }
  void Press(ModelDialog& dialog, int32_t itemId) override;
  void Move(ModelDialog& dialog, int32_t left, int32_t top) override;
  void Close(ModelDialog& dialog) override;
  // Docking goes straight to the model's SetGroup, with no drop to play out.
  void Dock(ModelDialog& dialog, const std::string& group,
            int32_t code) override {
    host_.dialogs.SetGroup(dialog, group, code);
  }

 private:
  DevHost& host_;
  PluginSession& session_;
};
