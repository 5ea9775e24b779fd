// The dialog manager as data: dialogs built from the plug-in's templates,
// with the moments at which it runs the plug-in's procedures. A window layer
// can sit under it and keep real windows in step with these records.
#pragma once

#include <stdint.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devhost/formats/dialog_template_info.h"
#include "host/types.h"

struct ModelDialog;
struct ModelItem;

// Real windows under the model. The model calls these at the moments it
// changes a dialog; the layer writes back into the model what a person or
// the window system changes (bounds, visibility, a close from the frame).
class DialogWindows {
 public:
  virtual ~DialogWindows() = default;
  // Builds the hidden window of a dialog the model has just made, before its
  // init procedure runs; false when the template cannot be built.
  virtual bool Open(ModelDialog& dialog) = 0;
  // Takes the window away; the dialog's destroy procedure has run.
  virtual void Close(ModelDialog& dialog) = 0;
  virtual void Show(ModelDialog& dialog, bool show) = 0;
  // Gives the window exactly `bounds`, in screen pixels, frame included.
  virtual void Place(ModelDialog& dialog, const HostRect& bounds) = 0;
  // Shows the item's text in its control.
  virtual void ShowText(ModelItem& item) = 0;
  // The dialog's dock group or code changed: it docks or floats by them.
  virtual void Regroup(ModelDialog& dialog) { (void)dialog; }
};

struct ModelItem {
  int32_t id = 0;
  std::string text;
  AdmNotifyProc notify = nullptr;
  struct ModelDialog* dialog = nullptr;
};

struct ModelDialog {
  HostPluginRef plugin = nullptr;
  std::string name;
  int32_t templateId = 0;
  int32_t style = 0;
  void* userData = nullptr;
  bool modal = false;
  HostRect bounds{};
  bool visible = false;
  std::string group;
  int32_t dockCode = 0;
  AdmDestroyProc destroy = nullptr;
  bool modalEnded = false;  // the OK item's default reaction ran
  bool dismissed = false;   // closed from its frame, without OK
  void* window = nullptr;   // the real window, when a layer is under the model
  int32_t modalResult = 0;
  std::vector<std::unique_ptr<ModelItem>> items;

  ModelItem* Item(int32_t id);
};

// How a modal dialog looked when the user had acted.
struct ModalRecord {
  std::string name;
  int32_t templateId = 0;
  void* userData = nullptr;
  std::map<int32_t, std::string> texts;  // item ID to text (last one wins)
  std::map<int32_t, bool> hooked;        // item ID to notify procedure set
  bool ended = false;                    // ended through the OK item
  int32_t result = 0;
};

// Where a dialog was, and how docked, when it was last destroyed.
struct DialogPlace {
  HostRect bounds{};
  std::string group;
  int32_t dockCode = 0;
};

class DialogModel {
 public:
  DialogModel();

  // Templates by ID, from the plug-in's resources (or set by a test).
  void SetTemplate(int32_t id, DialogTemplateInfo info);
  const DialogTemplateInfo* Template(int32_t id) const;
  // Takes each of `templates` whose ID the model has no template for yet,
  // so that a plug-in's own resources win over text given beside it.
  void AddMissingTemplates(const std::vector<NumberedTemplate>& templates);

  // Where new palettes go.
  HostRect paletteArea{0, 0, 1024, 768};
  // Whether a new floating palette is shown once its init procedure ran.
  bool showNewPalettes = true;
  // Real windows under the model, or null for none (the headless host).
  DialogWindows* windows = nullptr;

  // What the user does while a modal dialog is up; by default presses OK.
  // Return with the dialog ended, or it is closed as if cancelled.
  std::function<void(ModelDialog&)> modalUser;

  // Builds a modeless dialog and runs `init` on it; null for an unknown
  // template.
  ModelDialog* Create(HostPluginRef plugin, const char* name,
                      int32_t templateId, int32_t style, AdmInitProc init,
                      void* userData);
  // Builds a modal dialog, runs `init`, lets the user act, and returns the
  // dialog's result; -1 for an unknown template.
  int32_t Modal(HostPluginRef plugin, const char* name, int32_t templateId,
                int32_t style, AdmInitProc init, void* userData);
  // Runs the destroy procedure, then forgets the dialog.
  void Destroy(ModelDialog* dialog);

  // The live dialog behind a reference, or null.
  ModelDialog* Find(const void* reference) const;
  ModelItem* FindItem(const void* reference) const;
  // Live dialogs named `name` (modeless ones; modal ones end in Modal).
  ModelDialog* FindByName(const std::string& name) const;
  size_t LiveDialogs() const { return dialogs_.size(); }
  // Every live dialog, modal ones included, oldest first.
  std::vector<ModelDialog*> Live() const;

  // Changes the plug-in or the host asks for; passed on to the windows.
  void SetVisible(ModelDialog& dialog, bool visible);
  void SetBounds(ModelDialog& dialog, const HostRect& bounds);
  void SetText(ModelItem& item, const char* text);
  // The dialog joins `group` with dock `code`, whoever asks: the plug-in,
  // a script or a person's drag onto the dock.
  void SetGroup(ModelDialog& dialog, const std::string& group, int32_t code);

  // Where the dialog named `name` was when it was last destroyed, or null.
  const DialogPlace* LastPlace(const std::string& name) const;

  // The user presses `itemId`: its notify procedure runs, else the default.
  void Press(ModelDialog& dialog, int32_t itemId);
  // The standard reaction of an item: OK (ID 1) ends a modal dialog.
  void DefaultNotify(ModelItem& item);

  // Every modal dialog run so far, as it looked when the user acted.
  std::vector<ModalRecord> modalLog;

 private:
  std::map<int32_t, DialogTemplateInfo> templates_;
  std::vector<std::unique_ptr<ModelDialog>> dialogs_;
  std::map<std::string, DialogPlace> lastPlaces_;
  ModelDialog* Build(HostPluginRef plugin, const char* name, int32_t templateId,
                     int32_t style, void* userData);
  void Forget(ModelDialog* dialog);
};
