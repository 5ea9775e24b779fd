/*
 * Owns every dialog as a ModelDialog behind a unique_ptr and gives the plug-in the raw address as
 * its dialog or item reference, so Find and FindItem check a reference by searching the live
 * records. Create and Modal both go through Build, run init, then set visibility. Modal also runs
 * modalUser, logs a ModalRecord and destroys the dialog before it returns. Each setter writes the
 * record first and then tells the window layer, if one is attached.
 */
#include "devhost/core/dialog_model.h"

#include <algorithm>

namespace {

// The notifier handed to notify procedures; the model has only one kind.
struct Notifier {
  int kind = 1;
};
// There is one static notifier, so every notify procedure receives the same address.
Notifier gPressNotifier;

}  // namespace

ModelItem* ModelDialog::Item(int32_t id) {
  for (auto& item : items)
    if (item->id == id) return item.get();
  return nullptr;
}

DialogModel::DialogModel() {
  // By default a modal dialog's item 1 is pressed; if its template has no item 1, the press does
  // nothing and the dialog ends with result 0.
  modalUser = [this](ModelDialog& dialog) { Press(dialog, 1); };
}

void DialogModel::SetTemplate(int32_t id, DialogTemplateInfo info) {
  templates_[id] = std::move(info);
}

const DialogTemplateInfo* DialogModel::Template(int32_t id) const {
  auto found = templates_.find(id);
  return found == templates_.end() ? nullptr : &found->second;
}

void DialogModel::AddMissingTemplates(
    const std::vector<NumberedTemplate>& templates) {
  // An ID that is already present keeps its existing template.
  for (const NumberedTemplate& t : templates)
    if (!Template(t.id)) SetTemplate(t.id, t.info);
}

ModelDialog* DialogModel::Build(HostPluginRef plugin, const char* name,
                                int32_t templateId, int32_t style,
                                void* userData) {
  const DialogTemplateInfo* info = Template(templateId);
  if (!info) return nullptr;
  auto dialog = std::make_unique<ModelDialog>();
  dialog->plugin = plugin;
  dialog->name = name ? name : "";
  dialog->templateId = templateId;
  dialog->style = style;
  dialog->userData = userData;
  dialog->bounds = {0, 0, info->width, info->height};
  for (const auto& [id, text] : info->items) {
    auto item = std::make_unique<ModelItem>();
    item->id = id;
    item->text = text;
    item->dialog = dialog.get();
    dialog->items.push_back(std::move(item));
  }
  // The dialog is stored before Open, so the layer works on the record the model keeps. If Open
  // fails, the dialog is forgotten without running a destroy procedure or saving its place.
  dialogs_.push_back(std::move(dialog));
  ModelDialog* built = dialogs_.back().get();
  if (windows && !windows->Open(*built)) {
    Forget(built);
    return nullptr;
  }
  return built;
}

ModelDialog* DialogModel::Create(HostPluginRef plugin, const char* name,
                                 int32_t templateId, int32_t style,
                                 AdmInitProc init, void* userData) {
  ModelDialog* dialog = Build(plugin, name, templateId, style, userData);
  if (!dialog) return nullptr;
  auto reference = reinterpret_cast<AdmDialogRef>(dialog);
  // Destroy here runs any destroy procedure that init installed before it failed.
  if (init && init(reference) != 0) {
    // A failed initialisation leaves no dialog behind.
    Destroy(dialog);
    return nullptr;
  }
  const DialogTemplateInfo* info = Template(templateId);
  SetVisible(*dialog, info->visible || showNewPalettes);
  return dialog;
}

int32_t DialogModel::Modal(HostPluginRef plugin, const char* name,
                           int32_t templateId, int32_t style, AdmInitProc init,
                           void* userData) {
  ModelDialog* dialog = Build(plugin, name, templateId, style, userData);
  if (!dialog) return -1;
  dialog->modal = true;
  auto reference = reinterpret_cast<AdmDialogRef>(dialog);
  // A failed init skips showing the dialog and skips modalUser, but the dialog is still logged,
  // with result -1, the same value an unknown template returns.
  bool initialised = !init || init(reference) == 0;
  if (initialised) {
    SetVisible(*dialog, true);
    if (modalUser) modalUser(*dialog);
  }
  ModalRecord record;
  record.name = dialog->name;
  record.templateId = templateId;
  record.userData = userData;
  for (const auto& item : dialog->items) {
    record.texts[item->id] = item->text;
    // Duplicate item IDs share one map entry: the last text is kept, and the hook flag is set when
    // any of them has a notify procedure.
    record.hooked[item->id] = record.hooked[item->id] || item->notify;
  }
  record.ended = dialog->modalEnded;
  record.result = initialised ? dialog->modalResult : -1;
  modalLog.push_back(record);
  // The record is taken before Destroy, so the log shows the items as the user left them, not as
  // the destroy procedure leaves them.
  Destroy(dialog);
  return record.result;
}

void DialogModel::Destroy(ModelDialog* dialog) {
  // A stale or repeated reference is ignored, because only live records are found.
  if (!dialog || !Find(dialog)) return;
  AdmDestroyProc destroy = dialog->destroy;
  dialog->destroy = nullptr;  // a procedure that destroys again finds none
  if (destroy) destroy(reinterpret_cast<AdmDialogRef>(dialog));
  // The procedure may have destroyed it again.
  if (!Find(dialog)) return;
  // This is recorded after the destroy procedure, so any bounds or grouping it sets are what
  // LastPlace returns; a later dialog with the same name overwrites the entry.
  lastPlaces_[dialog->name] = {dialog->bounds, dialog->group, dialog->dockCode};
  if (windows) windows->Close(*dialog);
  Forget(dialog);
}

void DialogModel::SetVisible(ModelDialog& dialog, bool visible) {
  dialog.visible = visible;
  if (windows) windows->Show(dialog, visible);
}

void DialogModel::SetBounds(ModelDialog& dialog, const HostRect& bounds) {
  dialog.bounds = bounds;
  if (windows) windows->Place(dialog, bounds);
}

void DialogModel::SetGroup(ModelDialog& dialog, const std::string& group,
                           int32_t code) {
  dialog.group = group;
  dialog.dockCode = code;
  if (windows) windows->Regroup(dialog);
}

void DialogModel::SetText(ModelItem& item, const char* text) {
  item.text = text ? text : "";
  if (windows) windows->ShowText(item);
}

const DialogPlace* DialogModel::LastPlace(const std::string& name) const {
  auto found = lastPlaces_.find(name);
  return found == lastPlaces_.end() ? nullptr : &found->second;
}

std::vector<ModelDialog*> DialogModel::Live() const {
  std::vector<ModelDialog*> out;
  for (const auto& dialog : dialogs_) out.push_back(dialog.get());
  return out;
}

void DialogModel::Forget(ModelDialog* dialog) {
  // Erasing the unique_ptr frees the dialog and its items, so references to them must not be used
  // afterwards.
  dialogs_.erase(
      std::remove_if(dialogs_.begin(), dialogs_.end(),
                     [dialog](const auto& d) { return d.get() == dialog; }),
      dialogs_.end());
}

ModelDialog* DialogModel::Find(const void* reference) const {
  for (const auto& dialog : dialogs_)
    if (dialog.get() == reference) return dialog.get();
  return nullptr;
}

ModelItem* DialogModel::FindItem(const void* reference) const {
  for (const auto& dialog : dialogs_)
    for (const auto& item : dialog->items)
      if (item.get() == reference) return item.get();
  return nullptr;
}

ModelDialog* DialogModel::FindByName(const std::string& name) const {
  // Modal dialogs are skipped; among modeless ones, the oldest with the name wins.
  for (const auto& dialog : dialogs_)
    if (!dialog->modal && dialog->name == name) return dialog.get();
  return nullptr;
}

void DialogModel::Press(ModelDialog& dialog, int32_t itemId) {
  ModelItem* item = dialog.Item(itemId);
  if (!item) return;
  // A notify procedure replaces the default reaction instead of running before it.
  if (item->notify)
    item->notify(reinterpret_cast<AdmItemRef>(item),
                 reinterpret_cast<AdmNotifierRef>(&gPressNotifier));
  else
    DefaultNotify(*item);
}

void DialogModel::DefaultNotify(ModelItem& item) {
  ModelDialog& dialog = *item.dialog;
  // Only item 1 of a modal dialog reacts, ending the dialog with result 1; every other item does
  // nothing.
  if (dialog.modal && item.id == 1) {
    dialog.modalEnded = true;
    dialog.modalResult = item.id;
  }
}
