/*
 * Tracks what a plug-in does through the host and judges it. Each call passes Begin and End, which
 * apply injected faults, check suite holds and record a trace entry. Ledgers of suite holds,
 * guarded blocks, access references and freed addresses record what the plug-in took and gave
 * back. Hosts stack: each one made becomes current, and its destructor restores the one before, so
 * hosts must be destroyed in the reverse order of their making. Misuse is kept as a violation
 * through Complain and neutral facts through Note, while ImbalanceFacts reads the ledgers for
 * whatever is still open.
 */
#include "devhost/core/host.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "devhost/core/guarded_heap.h"
#include "devhost/core/suites/registry.h"
#include "devhost/core/suites/tables.h"

namespace {
// Begin's index for a call that left no trace entry.
constexpr size_t kUntraced = static_cast<size_t>(-1);
}  // namespace

DevHost* DevHost::current_ = nullptr;

// Links to the host that was current so the destructor can restore it, and points the global
// argument-rendering flag at this host's tracing. It then offers every standard suite; a suite
// offered later under the same name replaces one of these.
DevHost::DevHost() : previous_(current_) {
  current_ = this;
  gRenderArguments = tracing_;
  size_t count = 0;
  const SuiteOffer* offers = StandardSuites(&count);
  for (size_t i = 0; i < count; ++i)
    OfferSuite(offers[i].name, offers[i].version, offers[i].table);
}

DevHost::~DevHost() {
  // Into the quarantine like any other: what the plug-in does with them
  // after its host went is its own (and was judged as not freed).
  std::vector<Finding> ignored;
  // Each block the plug-in never freed goes through the guarded heap like an ordinary free, and
  // the heap's findings are dropped here.
  for (auto& [block, record] : blocks_)
    GuardedHeap::Get().Free(block, "the host", &ignored);
  current_ = previous_;
  // With no earlier host left, rendering is switched back on, matching tracing's default.
  gRenderArguments = !previous_ || previous_->tracing_;
}

void DevHost::FailCall(const std::string& operation, int nth, HostError code) {
  // The fault starts with no calls seen, so nth counts from the next call of the operation.
  faults_.push_back({operation, nth, 0, code});
}

void DevHost::FailFrom(const std::string& operation, int nth, HostError code) {
  // Example: FailFrom("X", 3, code) lets calls 1 and 2 through, fails call 3 because nth equals
  // seen, and fails every later call because seen is above nth.
  faults_.push_back({operation, nth, 0, code, true});
}

void DevHost::ClearFaults() {
  faults_.clear();
  // Withheld suites count as faults here, so clearing makes them available again too.
  withheld_.clear();
}

void DevHost::set_tracing(bool on) {
  tracing_ = on;
  // The global flag follows only the current host; a host further down the stack keeps its own
  // setting, which the destructor restores when that host becomes current again.
  if (current_ == this) gRenderArguments = on;
}

size_t DevHost::Begin(const char* suite, const char* operation,
                      std::string arguments, bool* faulted, HostError* injected,
                      bool message) {
  // The holds check runs only while tracing, and a call without a suite name is never checked.
  if (tracing_ && suite && *suite && SuiteHolds(suite) == 0)
    violations_.push_back({FindingKind::kSuiteNotHeld, suite,
                           std::string(operation) + " called while \"" + suite +
                               "\" was not held"});
  *faulted = false;
  // Every fault for the operation counts the call, even one that does not fire now. When several
  // fire on the same call, the last one in the list sets the code. Faults are applied before the
  // tracing test, so they still work with tracing off.
  for (Fault& fault : faults_) {
    if (fault.operation != operation) continue;
    ++fault.seen;
    if (fault.nth == 0 || fault.nth == fault.seen ||
        (fault.onward && fault.seen > fault.nth)) {
      *faulted = true;
      *injected = fault.code;
    }
  }
  if (!tracing_) return kUntraced;
  // A plug-in calling the host in an endless loop must meet the time limit
  // of whoever runs it, not exhaust the host's memory first.
  if (trace_.Size() >= kTraceLimit) return kUntraced;
  TraceEntry entry;
  entry.suite = suite ? suite : "";
  entry.operation = operation;
  entry.arguments = std::move(arguments);
  // depth is the number of levels of plug-in code running, as PluginCode counts them.
  entry.depth = depth;
  entry.message = message;
  // The answer may be a null reference or nothing: the code itself is kept.
  if (*faulted) entry.injected = *injected;
  trace_.Add(std::move(entry));
  // The watcher hears of the start here with ended false, and of the finish from End.
  if (watcher) watcher(trace_.Size() - 1, trace_.Entries().back(), false);
  return trace_.Size() - 1;
}

void DevHost::End(size_t index, std::string result, bool faulted,
                  std::string output) {
  // Calls begun with tracing off or past the trace limit got kUntraced, so there is no entry to
  // complete.
  if (index == kUntraced) return;
  // The trace only grows, so the index stays valid across nested calls.
  TraceEntry& entry = trace_.At(index);
  entry.result = std::move(result);
  entry.output = std::move(output);
  entry.fault = faulted;
  if (watcher) watcher(index, entry, true);
}

HostError DevHost::AcquireSuite(const char* name, int32_t version,
                                const void** out) {
  if (!name || !out) return kHostErrBadParameter;
  std::string_view key(name);
  // A withheld suite is refused before its offer is looked up, and the refusal leaves no note.
  if (withheld_.count(key)) return kHostErrSuiteNotFound;
  auto offer = offers_.find(key);
  // The version must match exactly: asking for version 2 of a suite served at version 3 is
  // refused, with a note ending "(it serves version 3)". Notes are kept once per name-and-version
  // subject.
  if (offer == offers_.end() || offer->second.version != version) {
    std::string served =
        offer == offers_.end()
            ? "it serves no suite of that name"
            : "it serves version " + std::to_string(offer->second.version);
    Note({FindingKind::kSuiteNotServed,
          std::string(name) + " version " + std::to_string(version),
          "SpAcquireSuite asked for \"" + std::string(name) + "\" version " +
              std::to_string(version) + ", which this host does not serve (" +
              served + "); answered kHostErrSuiteNotFound"});
    return kHostErrSuiteNotFound;
  }
  *out = offer->second.table;
  // Only a successful acquisition counts a hold; ReleaseSuite takes the count back down, and
  // ImbalanceFacts reports it while it is above zero.
  auto held = holds_.find(key);
  if (held == holds_.end()) held = holds_.emplace(key, 0).first;
  ++held->second;
  return 0;
}

HostError DevHost::ReleaseSuite(const char* name, int32_t version) {
  if (!name) return kHostErrBadParameter;
  std::string_view key(name);
  auto offer = offers_.find(key);
  auto held = holds_.find(key);
  // A release is accepted only for a served suite, at its served version, with a hold still open,
  // so the count never goes below zero. A suite re-offered at another version cannot be released
  // at its old version even while held.
  if (offer == offers_.end() || offer->second.version != version ||
      held == holds_.end() || held->second == 0) {
    Complain({FindingKind::kSuiteReleasedUnheld, name,
              "SpReleaseSuite gave back \"" + std::string(name) +
                  "\" version " + std::to_string(version) +
                  ", which the plug-in did not hold (answered "
                  "kHostErrNotFound): give back only what an acquisition "
                  "answering 0 gave"});
    return kHostErrNotFound;
  }
  --held->second;
  return 0;
}

ModelDialog* DevHost::LiveDialog(const void* dialog, const char* operation) {
  ModelDialog* found = dialogs.Find(dialog);
  // Any reference the dialog model does not know, null included, is reported as an unknown dialog.
  if (!found)
    Complain({FindingKind::kUnknownDialog, operation,
              std::string(operation) + " given dialog " + RenderArg(dialog) +
                  ", which does not exist"});
  return found;
}

void DevHost::Note(Finding what) {
  // Notes stay unique by kind and subject: a later note for the same subject is dropped even if
  // its text differs, and the first text is kept.
  for (const Finding& known : notes_)
    if (known.kind == what.kind && known.subject == what.subject) return;
  notes_.push_back(std::move(what));
}

ModelItem* DevHost::LiveItem(const void* item, const char* operation) {
  ModelItem* found = dialogs.FindItem(item);
  // A null item is told apart from a stale or stray one by the finding's kind.
  if (!found)
    Complain({item ? FindingKind::kUnknownItem : FindingKind::kNullItem,
              operation,
              std::string(operation) + " given item " + RenderArg(item) +
                  ", which does not exist"});
  return found;
}

const SpBasicSuite* DevHost::basicSuite() const { return &kDevHostBasicSuite; }

int DevHost::SuiteHolds(const std::string& name) const {
  auto held = holds_.find(name);
  return held == holds_.end() ? 0 : held->second;
}

void DevHost::OfferSuite(const std::string& name, int32_t version,
                         const void* table) {
  // Replacing an offer leaves the holds counted on that name as they were.
  offers_[name] = {version, table};
}

HostError DevHost::AllocateBlock(int32_t size, const char* name, void** out) {
  // A negative size is refused; a size of zero is passed on to the heap.
  if (size < 0 || !out) return kHostErrBadParameter;
  std::string named = name ? name : "";
  void* block = GuardedHeap::Get().Allocate(static_cast<size_t>(size), named);
  if (!block) return kHostErrOutOfMemory;
  // A plug-in reading memory it never wrote sees the fill byte rather than zeros.
  memset(block, blockFill_, static_cast<size_t>(size));
  blocks_[block] = {size, named};
  // The address may be one freed earlier; forgetting its freed record makes a later free of it an
  // ordinary free rather than a double one.
  freedBlocks_.erase(block);
  *out = block;
  return 0;
}

void* DevHost::FindBlock(const std::string& name) const {
  // Blocks are visited in address order, so of two live blocks with the same name, the one at the
  // lower address is returned.
  for (const auto& [block, record] : blocks_)
    if (record.name == name) return block;
  return nullptr;
}

HostError DevHost::FreeBlock(void* block) {
  auto found = blocks_.find(block);
  // An address no live block has is judged by the freed records: one freed earlier is a double
  // free, and anything else was never allocated. In both cases the heap is left untouched.
  if (found == blocks_.end()) {
    auto freed = freedBlocks_.find(block);
    if (freed != freedBlocks_.end())
      Complain({FindingKind::kBlockFreedTwice, freed->second.name,
                "SpFreeBlock given block \"" + freed->second.name + "\" (" +
                    RenderArg(block) +
                    "), which was freed already (answered kHostErrNotFound): "
                    "free a block once, and forget its address then; " +
                    freed->second.story + ", freed again in " +
                    GuardedHeap::Get().Message()});
    else
      Complain({FindingKind::kBlockUnknown, "SpFreeBlock",
                "SpFreeBlock given " + RenderArg(block) +
                    ", which no SpAllocateBlock handed out (answered "
                    "kHostErrNotFound)"});
    return kHostErrNotFound;
  }
  GuardedHeap& heap = GuardedHeap::Get();
  std::vector<Finding> spoiled;
  heap.Free(block, "SpFreeBlock", &spoiled);
  // Whatever the heap finds spoiled as it frees the block becomes a violation.
  for (Finding& f : spoiled) Complain(std::move(f));
  // Kept by address until the address is handed out again: a second free
  // is told from a stray pointer by the name it had, and its story.
  freedBlocks_[block] = {found->second.name, heap.Story(block)};
  // The name was read from the live record above, which is why the erase comes last.
  blocks_.erase(found);
  return 0;
}

void DevHost::CheckMemory(const std::string& when) {
  std::vector<Finding> spoiled;
  GuardedHeap::Get().Check(when, &spoiled);
  for (Finding& f : spoiled) Complain(std::move(f));
}

HostError DevHost::AcquirePlugin(HostPluginRef plugin, HostAccessRef* out) {
  // Only this host's own plug-in reference is accepted.
  if (plugin != pluginRef() || !out) return kHostErrBadParameter;
  // References count up from kFirstAccessRef: the first is 0x1000 and the next 0x1001.
  uintptr_t ref = nextAccessRef_++;
  accessRefs_.insert(ref);
  *out = reinterpret_cast<HostAccessRef>(ref);
  return 0;
}

HostError DevHost::ReleasePlugin(HostAccessRef access) {
  auto ref = reinterpret_cast<uintptr_t>(access);
  auto found = accessRefs_.find(ref);
  // Example: with 0x1000 and 0x1001 handed out, giving back 0x1000 a second time lies below
  // nextAccessRef_ and is reported as a second release, while 0x2000 is reported as unknown.
  if (found == accessRefs_.end()) {
    // References are never handed out twice: one below the next was given
    // back already.
    if (ref >= kFirstAccessRef && ref < nextAccessRef_)
      Complain({FindingKind::kAccessRefReleasedTwice, "SpReleasePlugin",
                "SpReleasePlugin given access reference " + RenderArg(access) +
                    ", which was given back already (answered "
                    "kHostErrNotFound): give back a reference once"});
    else
      Complain({FindingKind::kAccessRefUnknown, "SpReleasePlugin",
                "SpReleasePlugin given " + RenderArg(access) +
                    ", which no SpAcquirePlugin handed out (answered "
                    "kHostErrNotFound)"});
    return kHostErrNotFound;
  }
  accessRefs_.erase(found);
  return 0;
}

std::vector<Finding> DevHost::ImbalanceFacts() const {
  std::vector<Finding> out;
  // No count here is negative, since ReleaseSuite refuses at zero, so these are suites acquired
  // more often than released.
  for (const auto& [name, count] : holds_)
    if (count != 0)
      out.push_back({FindingKind::kSuiteHeld, name,
                     "suite \"" + name + "\" acquired " +
                         std::to_string(count) +
                         " more time(s) than released"});
  for (const auto& [block, record] : blocks_)
    out.push_back({FindingKind::kBlockNotFreed, record.name,
                   "block \"" + record.name + "\" of " +
                       std::to_string(record.size) + " bytes not freed"});
  // Outstanding access references make a single finding whose subject is their count.
  if (!accessRefs_.empty())
    out.push_back({FindingKind::kAccessRefsHeld,
                   std::to_string(accessRefs_.size()),
                   std::to_string(accessRefs_.size()) +
                       " access reference(s) not given back"});
  if (contexts.open() != 0)
    out.push_back({FindingKind::kContextsOpen, std::to_string(contexts.open()),
                   std::to_string(contexts.open()) +
                       " application context(s) pushed and not popped"});
  // Without a system-object ledger, the findings kept at unload are not reported either.
  if (!systemObjects) return out;
  // Objects still left now are reported in their current words. One recorded at an unload is added
  // only if it is gone now, so each object appears once.
  std::vector<Finding> left = systemObjects->Left();
  out.insert(out.end(), left.begin(), left.end());
  // An object still there is said once, as it is now.
  for (const Finding& f : leftAtUnload_)
    if (std::none_of(left.begin(), left.end(), [&](const Finding& now) {
          return now.kind == f.kind && now.subject == f.subject;
        }))
      out.push_back(f);
  return out;
}

void DevHost::LibraryUnloading() {
  if (!systemObjects) return;
  // Each finding is copied, so the suffix marks only the kept one. An object already kept from an
  // earlier unload keeps its first record.
  for (Finding f : systemObjects->Left()) {
    f.text += ", when its library was unloaded";
    if (std::none_of(leftAtUnload_.begin(), leftAtUnload_.end(),
                     [&](const Finding& known) {
                       return known.kind == f.kind &&
                              known.subject == f.subject;
                     }))
      leftAtUnload_.push_back(std::move(f));
  }
}

void DevHost::UnloadingUnderDialogs() {
  for (ModelDialog* dialog : dialogs.Live()) {
    if (dialog->plugin != pluginRef()) continue;
    // Procedures are noted before they are cleared, so the complaint reflects what was set. The
    // clearing happens for every dialog of this plug-in, whether it is complained of or not.
    bool procedures = dialog->destroy != nullptr;
    for (auto& item : dialog->items) {
      procedures = procedures || item->notify != nullptr;
      item->notify = nullptr;
    }
    dialog->destroy = nullptr;
    if (procedures)
      Complain({FindingKind::kDialogOutlivedLibrary, dialog->name,
                "dialog \"" + dialog->name +
                    "\" was open, with procedures in the plug-in's library, "
                    "when the host unloaded it (no access reference was "
                    "held): keep an access reference while any dialog of "
                    "yours lives"});
  }
}

namespace {
// Keeps each finding's text in order and drops its kind and subject.
std::vector<std::string> Texts(const std::vector<Finding>& findings) {
  std::vector<std::string> out;
  for (const Finding& f : findings) out.push_back(f.text);
  return out;
}
}  // namespace

std::vector<std::string> DevHost::Unbalanced() const {
  return Texts(ImbalanceFacts());
}

std::vector<std::string> DevHost::violations() const {
  return Texts(violations_);
}
