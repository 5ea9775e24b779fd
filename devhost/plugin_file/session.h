// A plug-in's life in the host: loading, the messages of a run, unloading.
// The session keeps the host's globals field and the plug-in reference, and
// traces every message with the host calls it caused nested beneath it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devhost/core/host.h"
#include "devhost/plugin_file/loader.h"

class PluginSession {
 public:
  PluginSession(DevHost& host, std::string path);
  ~PluginSession();

  // Loads the library; false with error() set when it cannot.
  bool Load();
  // From now on each Load takes a fresh copy of the file in `folder` and
  // loads that, so the file itself stays free for a rebuild to replace
  // (Windows locks a loaded library's file). Empty: the file itself.
  void set_copyFolder(std::string folder) { copyFolder_ = std::move(folder); }
  // The library goes and the file is loaded as it now is, sending nothing:
  // the caller runs shut-down before and start-up after. False with error()
  // when it no longer loads; the session then has no library.
  bool ReloadFile();
  // The library goes, sending nothing, and the copy it was loaded from.
  void Drop();
  const std::string& error() const { return error_; }
  bool loaded() const { return library_.loaded(); }
  const std::string& path() const { return path_; }
  // The plug-in's loaded module, where its resources are; null when none.
  void* module() const { return library_.handle(); }
  const PluginProperties& properties() const { return library_.properties(); }

  // Sends one message; `target` is the menu item or notifier handle at byte
  // 16 of the record. While no library is loaded (after an unload or a
  // failed load) it sends nothing and answers kHostErrNotLoaded, error() set.
  HostError Send(const char* caller, const char* selector,
                 void* target = nullptr);

  HostError Startup();
  HostError Shutdown();
  HostError About();

  // The application has started: "AI Notifier"/"AI Notify" to each of the
  // plug-in's notifiers for it. Answers the first nonzero result, or 0.
  HostError ApplicationStarted();
  // The user chooses the plug-in's item named `name`: "AI Menu"/"AI Go".
  // kHostErrNotFound, sending nothing, when no such item is registered.
  HostError ChooseMenuItem(const std::string& name);
  // The menus open: "AI Menu"/"AI Update" to each item that asked for it.
  HostError OpenMenus();
  // The plug-in's items that asked for "AI Update"; empty when opening the
  // menus sends it nothing.
  std::vector<MenuItem*> ItemsToUpdate() const;

  // "SP Access"/"Unload", then the library goes; refused (false, error())
  // while the plug-in holds an access reference.
  bool UnloadLibrary();
  // Loads the library again and sends "SP Access"/"Reload".
  bool ReloadLibrary(HostError* result = nullptr);

  // The host's globals field, as the last message left it.
  void* globals() const { return globals_; }
  void set_globals(void* globals) { globals_ = globals; }

 private:
  DevHost& host_;
  std::string path_;
  // Declared before the library: the ledger sees it load.
  std::unique_ptr<SystemObjects> objects_;
  const SystemObjects* hostsObjects_;  // the host's ledger before this one
  PluginLibrary library_;
  void* globals_ = nullptr;
  HostMessage message_{};
  std::string error_;
  std::string copyFolder_;
  unsigned copies_ = 0;

  // Frees the library, telling the host first.
  void Free();
};
