// The development host's state and call gate. Every operation a plug-in
// calls enters through the gate: it is traced, may be made to fail, and is
// checked against the suites the plug-in holds. One host is current at a
// time; the suites' plain C functions reach it through DevHost::Current().
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "devhost/core/contexts.h"
#include "devhost/core/dialog_model.h"
#include "devhost/core/finding.h"
#include "devhost/core/host_errors.h"
#include "devhost/core/menus.h"
#include "devhost/core/preferences.h"
#include "devhost/core/string_lists.h"
#include "devhost/core/system_objects.h"
#include "devhost/core/trace.h"
#include "host/message.h"
#include "host/suites.h"

class DevHost {
 public:
  DevHost();
  ~DevHost();
  DevHost(const DevHost&) = delete;
  DevHost& operator=(const DevHost&) = delete;

  // The host the suites' functions act on: the most recently made one.
  static DevHost& Current() {
    if (!current_) abort();  // a plug-in called a suite with no host alive
    return *current_;
  }

  // The current host, or null when none is alive: for code the plug-in
  // runs outside any host's life (its runtime's calls at unload).
  static DevHost* Alive() { return current_; }

  // --- Faults -------------------------------------------------------------
  // Makes the `nth` call (from 1) of `operation`, counted from now, answer
  // `code` without effect; nth 0 makes every call fail. For an operation
  // whose result is not an error code, the code stands for its answer
  // (a boolean or count) or, for a reference, null.
  void FailCall(const std::string& operation, int nth, HostError code);
  void FailEvery(const std::string& operation, HostError code) {
    FailCall(operation, 0, code);
  }
  // Makes the `nth` call (from 1) of `operation` and every later one fail.
  void FailFrom(const std::string& operation, int nth, HostError code);
  // Makes SpAcquireSuite of `name` answer kHostErrSuiteNotFound.
  void WithholdSuite(const std::string& name) { withheld_.insert(name); }
  bool Withheld(const std::string& name) const {
    return withheld_.count(name) != 0;
  }
  void ClearFaults();

  // --- Answers ------------------------------------------------------------
  // Makes every call of `operation` from now on take its effect as usual but
  // answer `value`, as a host that answers so would (a visibility of 256).
  // Traced as an ordinary result, not a fault; for operations answering an
  // integer or boolean. The most recent answer for an operation wins.
  void Answer(const std::string& operation, int32_t value) {
    answers_[operation] = value;
  }
  // The answer set for `operation`, or null.
  const int32_t* AnswerFor(const char* operation) const {
    if (answers_.empty()) return nullptr;
    auto found = answers_.find(operation);
    return found == answers_.end() ? nullptr : &found->second;
  }

  // --- Gate ---------------------------------------------------------------
  // Starts a call: records it and returns its trace index; sets *injected
  // and returns true in *faulted when a fault applies. `message`: the host
  // calls the plug-in's entry point, named `operation`.
  size_t Begin(const char* suite, const char* operation, std::string arguments,
               bool* faulted, HostError* injected, bool message = false);
  // Ends the call begun at `index` with its rendered result and what it
  // handed back through the plug-in's pointers.
  void End(size_t index, std::string result, bool faulted,
           std::string output = "");
  // The trace keeps this many calls; later ones go untraced.
  static constexpr size_t kTraceLimit = 500000;
  // Tracing on (the default): every call is traced and checked against the
  // holds. Off: no trace entry, no rendered arguments, no holds check;
  // faults and answers still apply. For measuring what a plug-in costs
  // beyond the host calls it makes; tests and the program keep it on.
  void set_tracing(bool on);
  bool tracing() const { return tracing_; }
  // True when a call may go straight to its effect, past Begin and End.
  bool Bypassed() const {
    return !tracing_ && faults_.empty() && answers_.empty();
  }

  Trace& trace() { return trace_; }
  const Trace& trace() const { return trace_; }
  // Told of each traced call as it begins (`ended` false) and as it ends,
  // with its trace index: a process that may crash with the plug-in writes
  // its trace out as it goes, so that nothing is lost.
  std::function<void(size_t index, const TraceEntry& entry, bool ended)>
      watcher;

  // Calls into a suite the plug-in did not hold at that moment, calls the
  // host could not make sense of (a dialog that does not exist), and
  // things given back that were not the plug-in's to give (a block freed
  // twice), as facts; violations() gives their words.
  const std::vector<Finding>& ViolationFacts() const { return violations_; }
  std::vector<std::string> violations() const;
  void Complain(Finding what) { violations_.push_back(std::move(what)); }
  // What the host noted without judging it, each subject once: a suite or
  // version asked for that it does not serve.
  const std::vector<Finding>& NoteFacts() const { return notes_; }
  // The model's dialog or item behind a reference the plug-in passed to
  // `operation`, or null with a complaint: the plug-in lost track of it.
  ModelDialog* LiveDialog(const void* dialog, const char* operation);
  ModelItem* LiveItem(const void* item, const char* operation);
  void Note(Finding what);

  // --- Dialog manager -----------------------------------------------------
  DialogModel dialogs;
  // Runs plug-in code the host calls back (a dialog procedure), nested one
  // level deeper in the trace.
  template <typename F>
  auto CallBack(F f) {
    PluginCode running(*this);
    return f();
  }
  // Plug-in code running for its lifetime (a message, a procedure called
  // back), one level deeper in the trace.
  class PluginCode {
   public:
    explicit PluginCode(DevHost& host) : host_(host) {
      if (host_.depth++ == 0 && host_.pluginRunning) host_.pluginRunning(true);
    }
    ~PluginCode() {
      if (--host_.depth == 0 && host_.pluginRunning) host_.pluginRunning(false);
    }
    PluginCode(const PluginCode&) = delete;
    PluginCode& operator=(const PluginCode&) = delete;

   private:
    DevHost& host_;
  };
  // Told as the host calls plug-in code with none of it running yet, and
  // as that call comes back: what a watchdog times.
  std::function<void(bool running)> pluginRunning;

  // --- Suites -------------------------------------------------------------
  const SpBasicSuite* basicSuite() const;
  HostError AcquireSuite(const char* name, int32_t version, const void** out);
  HostError ReleaseSuite(const char* name, int32_t version);
  // Holds currently open on `name` by the plug-in.
  int SuiteHolds(const std::string& name) const;
  // Offers `table` as suite `name` at `version`, replacing what was there.
  void OfferSuite(const std::string& name, int32_t version, const void* table);

  // --- Blocks -------------------------------------------------------------
  // New blocks are filled with this byte: a host owes no cleared memory.
  void set_blockFill(unsigned char fill) { blockFill_ = fill; }
  HostError AllocateBlock(int32_t size, const char* name, void** out);
  HostError FreeBlock(void* block);
  size_t LiveBlocks() const { return blocks_.size(); }
  // The live block named `name`, or null.
  void* FindBlock(const std::string& name) const;
  // Every block's guards, and the freed ones' pattern, checked now (`when`
  // says where: after a message); what is spoiled is complained of.
  void CheckMemory(const std::string& when);

  // --- Access references ------------------------------------------------
  // The library stays loaded while any reference is held.
  HostError AcquirePlugin(HostPluginRef plugin, HostAccessRef* out);
  HostError ReleasePlugin(HostAccessRef access);
  size_t AccessRefsHeld() const { return accessRefs_.size(); }

  // --- Alerts -------------------------------------------------------------
  // Texts shown with AdmShowAlert, in order.
  std::vector<std::string> alerts;

  // --- String lists -------------------------------------------------------
  // The plug-in's lists by ID, as AdmGetListString hands them out.
  StringLists lists;

  // --- Application state ------------------------------------------------
  // Contexts the plug-in opened and has not closed; reported as unbalanced.
  AppContexts contexts;
  PreferenceStore preferences;
  MenuItems menus;
  Notifiers notifiers;

  // --- Plug-in identity ---------------------------------------------------
  HostPluginRef pluginRef() {
    return reinterpret_cast<HostPluginRef>(&pluginTag_);
  }

  // --- The operating system's objects -----------------------------------
  // The windows, GDI objects, timers and hooks the plug-in made, where the
  // build counts them (the Windows loader's ledger); null natively, where
  // a plug-in has none.
  const SystemObjects* systemObjects = nullptr;
  // The library is about to be freed: what it made of those and still
  // holds is judged now, since its code (a window's or hook's procedure)
  // goes with it.
  void LibraryUnloading();
  // The host unloads the library between messages, which it may do while
  // the plug-in holds no access reference: a dialog of the plug-in's still
  // open with procedures in that library is a breach, and the host forgets
  // the procedures rather than call where the library was.
  void UnloadingUnderDialogs();

  // --- Balance ------------------------------------------------------------
  // What is left unbalanced: suites held, blocks not freed, and every other
  // ledger's open entries (the system's objects among them, and those left
  // at an unload), as facts; Unbalanced() gives one readable line each.
  // Empty when all is even.
  std::vector<Finding> ImbalanceFacts() const;
  std::vector<std::string> Unbalanced() const;

  // Nesting depth of plug-in code currently running, for the trace.
  int depth = 0;

  // What the host answers for "true" (SpIsEqual, AdmDialogIsVisible): any
  // nonzero value is allowed, and plug-ins must not expect 1.
  HostBoolean trueAnswer = 1;

 private:
  struct Offer {
    int32_t version;
    const void* table;
  };
  struct Fault {
    std::string operation;
    int nth;
    int seen;
    HostError code;
    bool onward = false;  // the nth call and all after it
  };
  struct Block {
    int32_t size;
    std::string name;
  };

  Trace trace_;
  std::vector<Finding> violations_;
  std::vector<Finding> notes_;
  std::vector<Finding> leftAtUnload_;
  std::vector<Fault> faults_;
  // Found by the plug-in's names without making strings of them: suites
  // are looked up on every message.
  std::set<std::string, std::less<>> withheld_;
  std::map<std::string, int32_t, std::less<>> answers_;
  std::map<std::string, Offer, std::less<>> offers_;
  std::map<std::string, int, std::less<>> holds_;
  std::map<void*, Block> blocks_;
  // Freed blocks by address, until the address comes back: the name, and
  // its story (how big, the messages that made and freed it).
  struct FreedBlock {
    std::string name;
    std::string story;
  };
  std::map<void*, FreedBlock> freedBlocks_;
  std::set<uintptr_t> accessRefs_;
  static constexpr uintptr_t kFirstAccessRef = 0x1000;
  uintptr_t nextAccessRef_ = kFirstAccessRef;
  unsigned char blockFill_ = 0xA5;
  bool tracing_ = true;
  int pluginTag_ = 0;
  DevHost* previous_;
  static DevHost* current_;
};

// Runs `body` through the gate for an operation answering a value. A fault
// skips the body: an integer answer takes the injected code, a reference
// becomes null. An answer set with Answer replaces the body's integer answer.
// `outputs` are the plug-in's pointers the call writes through; an
// operation answering an error code (`errorCode`) wrote them only when it
// answered 0.
template <typename T, typename Body, typename... Outs>
T GateAnswer(const char* suite, const char* operation, std::string arguments,
             Body body, bool errorCode, const Outs&... outputs) {
  DevHost& host = DevHost::Current();
  if (host.Bypassed()) return body();
  bool faulted = false;
  HostError code = 0;
  size_t index =
      host.Begin(suite, operation, std::move(arguments), &faulted, &code);
  T value{};
  if (faulted) {
    if constexpr (!std::is_pointer_v<T>) value = static_cast<T>(code);
  } else {
    value = body();
    if constexpr (!std::is_pointer_v<T>)
      if (const int32_t* answer = host.AnswerFor(operation))
        value = static_cast<T>(*answer);
  }
  std::string output;
  if constexpr (sizeof...(Outs) > 0)
    if (!faulted && (!errorCode || value == 0))
      output = RenderOutputs(outputs...);
  if constexpr (std::is_same_v<T, HostError>)
    host.End(index, errorCode ? RenderCode(value) : RenderArg(value), faulted,
             std::move(output));
  else
    host.End(index, RenderArg(value), faulted, std::move(output));
  return value;
}

template <typename T, typename Body>
T GateValue(const char* suite, const char* operation, std::string arguments,
            Body body) {
  return GateAnswer<T>(suite, operation, std::move(arguments), body, false);
}

// Same for an operation answering an error code.
template <typename Body, typename... Outs>
HostError GateError(const char* suite, const char* operation,
                    std::string arguments, Body body, const Outs&... outputs) {
  return GateAnswer<HostError>(suite, operation, std::move(arguments), body,
                               true, outputs...);
}

// Same for an operation without result; a fault skips its effect. A body
// that writes through `outputs` answers whether it did.
template <typename Body, typename... Outs>
void GateVoid(const char* suite, const char* operation, std::string arguments,
              Body body, const Outs&... outputs) {
  static_assert(sizeof...(Outs) == 0 || !std::is_void_v<decltype(body())>,
                "a body that writes through outputs answers whether it did");
  DevHost& host = DevHost::Current();
  if (host.Bypassed()) {
    body();
    return;
  }
  bool faulted = false;
  HostError code = 0;
  size_t index =
      host.Begin(suite, operation, std::move(arguments), &faulted, &code);
  bool wrote = false;
  if (!faulted) {
    if constexpr (std::is_void_v<decltype(body())>)
      body();
    else
      wrote = body();
  }
  host.End(index, "", faulted, wrote ? RenderOutputs(outputs...) : "");
}
