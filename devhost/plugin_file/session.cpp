/*
 * Ties one plug-in file to the host across loads, messages and unloads. The constructor installs a
 * fresh object ledger as the host's systemObjects, and the destructor puts the previous ledger
 * back if its own is still installed. Load can first copy the file into a folder under a numbered
 * name, then loads it through PluginLibrary and hands its dialog templates to the host. Send
 * builds the message record and wraps the entry-point call in a trace entry, a heap label and a
 * plug-in-code scope, then checks memory and swallowed exceptions. Every named message and menu or
 * notifier helper goes through Send.
 */
#include "devhost/plugin_file/session.h"

#include <string.h>

#include <filesystem>

#include "devhost/core/guarded_heap.h"
#include "devhost/formats/file_path.h"
#include "devhost/plugin_file/object_watch.h"
#include "devhost/plugin_file/plugin_templates.h"
#include "host/names.h"

PluginSession::PluginSession(DevHost& host, std::string path)
    : host_(host),
      path_(std::move(path)),
      objects_(NewObjectLedger()),
      hostsObjects_(host.systemObjects) {
  // When NewObjectLedger gives null, the host keeps its own ledger.
  if (objects_) host_.systemObjects = objects_.get();
}

bool PluginSession::Load() {
  // Frees any library already loaded, so calling Load again replaces it.
  Free();
  std::string file = path_;
  if (!copyFolder_.empty()) {
    // Deletes the previous copy, and its folder once that is empty, before making the next one.
    Drop();
    // A new name each time: the last copy may not be free yet.
    std::filesystem::path from = FilePath(path_);
    // Example: path "C:/p/tool.aip", copy folder "tmp", third load gives "tmp/tool-3.aip".
    std::filesystem::path copy =
        FilePath(copyFolder_) /
        (from.stem().native() +
         FilePath("-" + std::to_string(++copies_)).native() +
         from.extension().native());
    std::error_code failed;
    std::filesystem::create_directories(FilePath(copyFolder_), failed);
    // copy_file resets `failed` when it succeeds, so an error from create_directories is reported
    // only if the copy fails as well.
    std::filesystem::copy_file(
        from, copy, std::filesystem::copy_options::overwrite_existing, failed);
    if (failed) {
      error_ = "cannot copy plug-in \"" + path_ + "\" to \"" +
               HostFileName(copy) + "\" to load it: " + failed.message() +
               "; check that the file exists and the folder is writable";
      return false;
    }
    file = HostFileName(copy);
  }
  bool ok = library_.Load(file);
  error_ = library_.error();
  // Names the original file when the error concerns the copy, since that is the path the user
  // knows.
  if (!ok && file != path_)
    error_ += " (the copy the host loads of \"" + path_ + "\")";
  // The dialog manager builds the plug-in's dialogs from its own templates.
  if (ok) ReadPluginTemplates(library_, host_.dialogs);
  return ok;
}

HostError PluginSession::Send(const char* caller, const char* selector,
                              void* target) {
  // After an unload or a failed load there is no entry point to call.
  if (!library_.loaded() || !library_.entry()) {
    error_ = "plug-in \"" + path_ + "\" is not loaded, so the message \"" +
             caller + "\"/\"" + selector +
             "\" was not sent; load it (or reload it) first";
    return kHostErrNotLoaded;
  }
  // Cleared for each message so a target from an earlier message does not linger; globals come
  // from the last reply.
  message_ = HostMessage{};
  message_.checkWord = 0x51504C47;  // 'QPLG'
  message_.pluginRef = host_.pluginRef();
  message_.globals = globals_;
  message_.basicSuite = host_.basicSuite();
  // The plug-in reads byte 16 through the member its caller names.
  if (strcmp(caller, kCallerAiNotifier) == 0)
    message_.notifier = static_cast<HostNotifierHandle>(target);
  else
    message_.menuItem = static_cast<HostMenuItemHandle>(target);

  bool faulted = false;
  HostError ignored = 0;
  // Begin opens the trace entry that End closes with the result; the host calls made meanwhile
  // nest beneath it.
  size_t index =
      host_.Begin("", library_.properties().entryPoint.c_str(),
                  RenderArgs(caller, selector), &faulted, &ignored, true);
  GuardedHeap& heap = GuardedHeap::Get();
  std::string label = std::string("\"") + caller + "\"/\"" + selector + "\"";
  // The outer label is restored after the call, so a message sent while another is running leaves
  // the heap naming the outer one.
  std::string outer = heap.label();
  heap.set_message(label);
  HostError result;
  {
    // The braces end the plug-in-code scope as soon as the entry point returns, before tracing and
    // checks run.
    DevHost::PluginCode running(host_);
    result = library_.entry()(caller, selector, &message_);
  }
  host_.End(index, RenderCode(result), false);
  // Whatever the plug-in left in globals is carried into the next message.
  globals_ = message_.globals;
  // Found at the message that did it, or the first after.
  host_.CheckMemory("after " + label + " returned");
  std::string hidden;
  if (TakeHiddenException(&hidden))
    host_.Complain({FindingKind::kExceptionHidden,
                    std::string("\"") + caller + "\", \"" + selector + "\"",
                    "an access violation in the plug-in's code (" + hidden +
                        ") was swallowed by its own handler in " + label +
                        ", which then answered " + RenderCode(result) +
                        ": a plug-in that catches its own crashes hides "
                        "them from every host; let it crash, or check the "
                        "pointer first"});
  heap.set_message(outer);
  return result;
}

HostError PluginSession::Startup() {
  // Items and notifiers belong to one run of the plug-in.
  host_.menus.Forget(host_.pluginRef());
  host_.notifiers.Forget(host_.pluginRef());
  return Send(kCallerSpInterface, kSelectorStartup);
}
HostError PluginSession::Shutdown() {
  return Send(kCallerSpInterface, kSelectorShutdown);
}
HostError PluginSession::About() {
  return Send(kCallerSpInterface, kSelectorAbout);
}

PluginSession::~PluginSession() {
  Drop();
  // Restored only while its own ledger is still installed, so a ledger installed since is not
  // replaced.
  if (objects_ && host_.systemObjects == objects_.get())
    host_.systemObjects = hostsObjects_;
}

void PluginSession::Free() {
  // The host is told only while a library is loaded; Unload is called regardless.
  if (library_.loaded()) host_.LibraryUnloading();
  library_.Unload();
}

void PluginSession::Drop() {
  Free();
  // library_.path() is the copy's path when copying, so only the loaded copy is deleted; removing
  // the folder fails quietly while anything remains in it.
  if (copyFolder_.empty() || library_.path().empty()) return;
  std::error_code ignored;
  std::filesystem::remove(FilePath(library_.path()), ignored);
  std::filesystem::remove(FilePath(copyFolder_), ignored);  // once empty
}

bool PluginSession::ReloadFile() {
  Free();
  return Load();
}

bool PluginSession::UnloadLibrary() {
  // Refused before any message is sent, so the plug-in keeps running.
  if (host_.AccessRefsHeld() != 0) {
    error_ = "plug-in \"" + path_ +
             "\" holds an access reference and stays loaded; close its "
             "palette first";
    return false;
  }
  // The answer to "Unload" is not used; the library goes whatever it says.
  Send(kCallerSpAccess, kSelectorUnload);
  host_.UnloadingUnderDialogs();
  Free();
  return true;
}

bool PluginSession::ReloadLibrary(HostError* result) {
  // When loading fails nothing is sent and *result is left as it was.
  if (!Load()) return false;
  HostError answer = Send(kCallerSpAccess, kSelectorReload);
  if (result) *result = answer;
  return true;
}

HostError PluginSession::ApplicationStarted() {
  HostError first = 0;
  for (Notifier* notifier : host_.notifiers.OfType(
           host_.pluginRef(), kAiApplicationStartedNotifier)) {
    HostError result = Send(kCallerAiNotifier, kSelectorAiNotify, notifier);
    // Keeps the first nonzero answer: answers 0, 5, 7 give 5, and every notifier is still sent the
    // message.
    if (first == 0) first = result;
  }
  return first;
}

HostError PluginSession::ChooseMenuItem(const std::string& name) {
  MenuItem* item = host_.menus.FindByName(name);
  // An item of the same name belonging to another plug-in counts as not found.
  if (!item || item->plugin != host_.pluginRef()) return kHostErrNotFound;
  return Send(kCallerAiMenu, kSelectorAiGo, item);
}

std::vector<MenuItem*> PluginSession::ItemsToUpdate() const {
  std::vector<MenuItem*> items;
  for (const auto& item : host_.menus.items())
    if (item->plugin == host_.pluginRef() &&
        (item->options & kAiMenuWantsUpdate))
      items.push_back(item.get());
  return items;
}

HostError PluginSession::OpenMenus() {
  HostError first = 0;
  // Copied first: an item could be added while the messages run.
  for (MenuItem* item : ItemsToUpdate()) {
    HostError result = Send(kCallerAiMenu, kSelectorAiUpdate, item);
    if (first == 0) first = result;
  }
  return first;
}
