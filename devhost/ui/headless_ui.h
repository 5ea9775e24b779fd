// The host without windows: every action goes straight to the session and
// the dialog-manager model.
#pragma once

#include "devhost/core/host.h"
#include "devhost/plugin_file/session.h"
#include "devhost/ui/host_ui.h"

class HeadlessUi : public HostUi {
 public:
  HeadlessUi(DevHost& host, PluginSession& session)
      : host_(host), session_(session) {}

  bool HasWindows() const override { return false; }
  HostError Launch() override;
  HostError Quit() override { return session_.Shutdown(); }
  HostError OpenMenus() override { return session_.OpenMenus(); }
  HostError Choose(MenuItem& item) override;
  HostError About() override { return session_.About(); }
  void Press(ModelDialog& dialog, int32_t itemId) override;
  void Move(ModelDialog& dialog, int32_t left, int32_t top) override;
  void Close(ModelDialog& dialog) override;
  void Dock(ModelDialog& dialog, const std::string& group,
            int32_t code) override {
    host_.dialogs.SetGroup(dialog, group, code);
  }

 private:
  DevHost& host_;
  PluginSession& session_;
};
