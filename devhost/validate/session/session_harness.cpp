#include "devhost/validate/session/session_harness.h"

#include <algorithm>
#include <set>

#include "devhost/core/code_names.h"
#include "devhost/core/failures.h"
#include "devhost/formats/text.h"
#include "devhost/validate/children/watchdog.h"
#include "devhost/validate/session/reproducer.h"
#include "devhost/validate/session/rerun.h"
#include "devhost/validate/session/session_name.h"
#include "host/names.h"

namespace {

// Operations that give something back, or arrange for it to be given back
// (a destroy procedure the host never took never runs). When one of them was
// failed on purpose the host kept what it refused to take, so the balance
// says nothing about the plug-in.
bool GivesBack(const std::string& operation) {
  static const std::set<std::string> kGiveBack = {
      "SpReleaseSuite",  "SpFreeBlock",      "SpReleasePlugin",
      "AiPopAppContext", "AdmDialogDestroy", "AdmDialogSetDestroyProc"};
  return kGiveBack.count(operation) != 0;
}

// Whether a complaint of the host breaks discipline. A null item passed on
// (AdmDialogGetItem may answer 0) is refused cleanly and was never "gone".
// A null dialog is the plug-in's own: no host call hands one to it but a
// creation that failed, which it must check. After an injected failure a
// plug-in may also hand back the failed answers it got; what stays a breach
// then is a call into a suite not held, a dialog or item that is gone or
// never was, a dialog left to outlive the library, or giving back what it
// does not hold: a failed acquisition gave nothing, and a failed give-back
// left the thing held, so giving it back again is right.
bool Breach(const Finding& violation, bool faulted) {
  if (violation.kind == FindingKind::kNullItem) return false;
  if (!faulted || IsOverRelease(violation.kind) ||
      IsMemoryFault(violation.kind))
    return true;
  return violation.kind == FindingKind::kSuiteNotHeld ||
         violation.kind == FindingKind::kReservedSlot ||
         violation.kind == FindingKind::kDialogOutlivedLibrary ||
         violation.kind == FindingKind::kUnknownDialog ||
         violation.kind == FindingKind::kUnknownItem;
}

// Where the calls shown with a finding begin: a little before the first call
// the host failed on purpose, which is what the session is about; without
// one, the last calls.
size_t FirstInjected(const Trace& trace) {
  const auto& entries = trace.Entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].fault) return i > 2 ? i - 2 : 0;
  return entries.size() > kCallsShown ? entries.size() - kCallsShown : 0;
}

std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

const std::vector<FailureCode>& FailureCodes() {
  static const std::vector<FailureCode> codes = [] {
    std::vector<FailureCode> out;
    for (HostError code :
         {kHostErrOutOfMemory, kErrorStop, kHostErrSuiteNotFound})
      out.push_back({code, RenderCode(code)});
    return out;
  }();
  return codes;
}

SessionRun::SessionRun(const std::string& path, ProgressWriter& progress)
    : session(host, path), progress_(progress) {}

bool SessionRun::Load() {
  if (session.Load()) return true;
  Problem(session.path(), session.error());
  return false;
}

void SessionRun::Step(const std::string& what) {
  progress_.Step(what);
  if (onStep) onStep(what);
}

bool SessionRun::Take(HostAction action, HandleKind handle,
                      const std::string& step) {
  std::string why = Hostility(action, handle);
  Step(step);
  if (action == HostAction::kApplicationStarted) notified_ = true;
  progress_.Action(ActionName(action), !why.empty());
  if (why.empty()) return true;
  if (hostile_.empty()) {
    hostile_ = step + " (hostile: " + why + ")";
    progress_.Hostile(hostile_);
  }
  return false;
}

std::string SessionRun::Hostility(HostAction action, HandleKind handle) const {
  return ::Hostility(action, state_, handle,
                     action == HostAction::kApplicationStarted && notified_);
}

HostError SessionRun::Send(HostAction action, HandleKind handle,
                           const char* caller, const char* selector,
                           void* target, const std::string& step) {
  Take(action, handle, step);
  std::vector<TextToken> words = {Text(caller), Text(selector)};
  // Only notifications carry a notifier; every other message a menu item.
  bool notifier = action == HostAction::kApplicationStarted;
  if (handle == HandleKind::kNull && target == nullptr) {
    words.push_back(Word("null"));
  } else if (handle == HandleKind::kForeign) {
    words.push_back(Word(notifier ? "foreign-notifier" : "foreign-item"));
  } else if (handle == HandleKind::kOwn && notifier) {
    words.push_back(Word("notifier"));
  } else if (handle == HandleKind::kOwn && target) {
    words.push_back(Word("item"));
    words.push_back(Text(static_cast<MenuItem*>(target)->name));
  }
  Record(BuildStep("send", words));
  return session.Send(caller, selector, target);
}

HostError SessionRun::Startup() {
  Take(HostAction::kStartup, HandleKind::kNone, "\"SP Interface\"/\"Startup\"");
  Record(BuildStep("startup", {}));
  owesShutdown_ = true;
  settled_ = false;
  state_ = PluginState::kRunning;
  notified_ = false;
  return session.Startup();
}

HostError SessionRun::Shutdown() {
  Take(HostAction::kShutdown, HandleKind::kNone,
       "\"SP Interface\"/\"Shutdown\"");
  Record(BuildStep("shutdown", {}));
  HostError result = session.Shutdown();
  owesShutdown_ = false;
  settled_ = result == 0;
  state_ = PluginState::kAfterShutdown;
  return result;
}

HostError SessionRun::About() {
  Take(HostAction::kAbout, HandleKind::kNone, "\"SP Interface\"/\"About\"");
  Record(BuildStep("about", {}));
  return session.Send(kCallerSpInterface, kSelectorAbout, nullptr);
}

HostError SessionRun::ApplicationStarted() {
  // Without a notifier of the plug-in's nothing is sent, and nothing is
  // judged.
  if (host.notifiers.OfType(host.pluginRef(), kAiApplicationStartedNotifier)
          .empty())
    Step("the application starts; the plug-in has no notifier to tell");
  else
    Take(HostAction::kApplicationStarted, HandleKind::kOwn,
         "the application starts: \"AI Notifier\"/\"AI Notify\"");
  Record(BuildStep("notify", {}));
  return session.ApplicationStarted();
}

HostError SessionRun::OpenMenus() {
  // Menus without an item of the plug-in's that asks send it nothing, and
  // nothing is judged.
  if (!session.ItemsToUpdate().empty())
    Take(HostAction::kMenuUpdate, HandleKind::kOwn,
         "the menus open: \"AI Menu\"/\"AI Update\"");
  else
    Step("the menus open; no item of the plug-in's asks to be updated");
  Record(BuildStep("open-menus", {}));
  return session.OpenMenus();
}

HostError SessionRun::ChooseMenuItem(const std::string& name) {
  Take(HostAction::kMenuGo, HandleKind::kOwn,
       "the user chooses \"" + name + "\": \"AI Menu\"/\"AI Go\"");
  Record(BuildStep("choose", {Text(name)}));
  return session.ChooseMenuItem(name);
}

bool SessionRun::UnloadReload() {
  if (host.AccessRefsHeld() != 0) return false;
  Take(HostAction::kUnloadReload, HandleKind::kNone,
       "\"SP Access\"/\"Unload\", then \"Reload\"");
  Record(BuildStep("unload", {}));
  Record(BuildStep("reload", {}));
  if (!session.UnloadLibrary()) return false;
  if (!session.ReloadLibrary()) {
    Problem(session.path(), session.error());
    return false;
  }
  return true;
}

void SessionRun::Withhold(const std::string& suite) {
  Record(BuildStep("withhold", {Text(suite)}));
  host.WithholdSuite(suite);
}

void SessionRun::ClearFaults() {
  Record(BuildStep("clear-faults", {}));
  host.ClearFaults();
}

void SessionRun::Fail(const std::string& operation, int nth, HostError code,
                      bool onward) {
  // What follows a failure the plug-in cannot see is no fault of its own.
  if (!LegalToFail(operation))
    Take(HostAction::kFailUnseen, HandleKind::kNone,
         "the host fails " + operation);
  std::vector<TextToken> words = {Text(operation)};
  if (onward) words.push_back(Word("from"));
  words.push_back(Word(nth));
  words.push_back(Word("code"));
  words.push_back(Word(CodeWord(code)));
  Record(BuildStep("fail", words));
  if (onward)
    host.FailFrom(operation, nth, code);
  else
    host.FailCall(operation, nth, code);
}

std::vector<std::string> SessionRun::OwnMenuItems() {
  std::vector<std::string> names;
  for (const auto& item : host.menus.items())
    if (item->plugin == host.pluginRef()) names.push_back(item->name);
  return names;
}

SessionHarness::SessionHarness(const ValidateOptions& options,
                               ProgressWriter& progress, std::ostream& out,
                               const std::string& test)
    : options_(options), progress_(progress), out_(out), test_(test) {}

bool SessionHarness::Session(const std::string& name,
                             const std::string& description,
                             const std::function<void(SessionRun&)>& body,
                             const std::function<void(SessionRun&)>& prepare) {
  return Run(name, description, body, prepare, false);
}

bool SessionHarness::Baseline(const std::string& name,
                              const std::string& description,
                              const std::function<void(SessionRun&)>& body) {
  return Run(name, description, body, nullptr, true);
}

bool SessionHarness::Picked(const std::string& name) const {
  const std::string& wanted = options_.sessionName;
  return !wanted.empty() &&
         (name == wanted || (!test_.empty() && name == test_ + "/" + wanted));
}

void SessionHarness::End() {
  if (!options_.OneSession() || picked_) return;
  size_t n = names_.size();
  std::string some =
      " (" + std::to_string(n) + (n == 1 ? " session" : " sessions");
  if (n) {
    some += ", numbered 1 to " + std::to_string(n) + ", named like ";
    // The first, one from the middle and the last show how names go.
    std::vector<size_t> shown = {0};
    for (size_t i : {n / 2, n - 1})
      if (i != shown.back()) shown.push_back(i);
    for (size_t i = 0; i < shown.size(); ++i)
      some += std::string(i == 0                 ? ""
                          : i + 1 < shown.size() ? ", "
                                                 : " and ") +
              "\"" + names_[shown[i]] + "\"";
  }
  some += ")";
  if (options_.sessionName.empty()) {
    Fail("--session " + std::to_string(options_.session) + ": " + test_ +
         " has no session " + std::to_string(options_.session) + some);
    return;
  }
  std::string wanted = options_.sessionName;
  if (!test_.empty() && wanted.rfind(test_ + "/", 0) != 0)
    wanted = test_ + "/" + wanted;
  std::string nearest;
  for (const std::string& name : NearestNames(wanted, names_, 3))
    nearest += (nearest.empty() ? "" : ", ") + name;
  Fail("--session \"" + options_.sessionName + "\" names no session of " +
       test_ + some + (nearest.empty() ? "" : "; the nearest: " + nearest) +
       "; the reasons and the reproducers' file names give them");
}

namespace {

// Loads the plug-in, drives the session, and closes it the way a host
// closes.
void Drive(SessionRun& run, const std::function<void(SessionRun&)>& body,
           const std::function<void(SessionRun&)>& prepare) {
  if (prepare) prepare(run);
  if (!run.Load()) return;
  body(run);
  if (run.owesShutdown() && run.session.loaded()) {
    // Closed the way a host closes: nothing may stay behind.
    run.ClearFaults();
    run.Shutdown();
  }
  if (!run.settled() && run.session.loaded()) {
    // A host whose shut-down message failed may start the plug-in
    // again: whatever the failed run left must be taken up or given
    // back by the next one, which is judged.
    run.Step("after the failed shut-down the host starts the plug-in again");
    run.ClearFaults();
    run.Startup();
    run.Shutdown();
  }
}

}  // namespace

std::string SessionHarness::UniqueName(const std::string& given) {
  std::string name = test_.empty() ? given : test_ + "/" + given;
  // Two things a plug-in names alike once made safe (a suite "A B" and
  // "A_B", or two that differ in case only, as a file system on Windows
  // sees them) keep names of their own.
  auto taken = [&](const std::string& candidate) {
    return lowered_.count(Lowered(candidate)) != 0;
  };
  if (taken(name)) {
    int n = 2;
    while (taken(name + "~" + std::to_string(n))) ++n;
    name += "~" + std::to_string(n);
  }
  names_.push_back(name);
  lowered_.insert(Lowered(name));
  return name;
}

bool SessionHarness::Run(const std::string& given,
                         const std::string& description,
                         const std::function<void(SessionRun&)>& body,
                         const std::function<void(SessionRun&)>& prepare,
                         bool always) {
  Planned session;
  session.number = ++next_;
  session.name = UniqueName(given);
  session.description = description;
  bool mine = options_.parts <= 1 ||
              (session.number - 1) % options_.parts == options_.part;
  bool picked = session.number == options_.session || Picked(session.name);
  picked_ = picked_ || picked;
  session.chosen =
      (!options_.OneSession() && session.number > options_.after && mine) ||
      picked;
  if (!session.chosen && !always) return true;
  session.shown = options_.OneSession() && session.chosen;
  progress_.SessionStart(session.number, session.name, description);
  // Run again in this child for what later sessions need; the child whose
  // part it is reports it, and writes its reproducer.
  if (!session.chosen) progress_.Quiet();
  SessionRun run(options_.plugin, progress_);
  ReproducerFile reproducer;
  OpenReproducer(run, reproducer, session);
  Hook(run, session);
  Drive(run, body, prepare);
  return Judge(run, reproducer, session);
}

void SessionHarness::OpenReproducer(SessionRun& run, ReproducerFile& file,
                                    const Planned& session) {
  if (options_.reproducers.empty() || options_.child.empty() || !session.chosen)
    return;
  std::string error;
  std::string path = ReproducerPath(options_.reproducers, session.name);
  if (file.Open(path, session.name, session.description,
                RerunCommand(options_, options_.child, session.name),
                ReplayCommand(options_, path), &error))
    run.onRecord = [&file](const std::string& line) { file.Line(line); };
  else
    run.Problem(options_.reproducers, error);
}

void SessionHarness::Hook(SessionRun& run, const Planned& session) {
  // The user ends a modal dialog with OK, unless a test says otherwise.
  run.host.dialogs.modalUser = [&run](ModelDialog& dialog) {
    run.Record(BuildStep("press", {Text(dialog.name), Word(1)}));
    run.host.dialogs.Press(dialog, 1);
  };
  // A host holds the plug-in's string lists; this one holds a message list
  // for any it asks for, so that what the plug-in shows of one is reached.
  run.Record(BuildStep("quirk", {Word("every-list")}));
  run.host.lists.ServeEvery(StringLists::MadeUpEntries());
  bool shown = session.shown;
  if (shown)
    out_ << "session " << session.name << " (number " << session.number
         << "): " << session.description << "\n";
  run.host.watcher = [this, shown](size_t index, const TraceEntry& entry,
                                   bool ended) {
    // A plug-in calling the host in an endless loop stops being streamed;
    // the watchdog ends it and the step names where.
    if (index < kStreamedCalls) {
      if (ended)
        progress_.CallEnded(index, entry);
      else
        progress_.CallBegun(index, entry);
    }
    if (shown) ShowCall(index, entry, ended);
  };
  // A call into the plug-in that outlasts the child's watchdog hung.
  run.host.pluginRunning = [number = session.number](bool running) {
    if (running)
      WatchCall(number);
    else
      StopWatching();
  };
  if (shown)
    run.onStep = [this](const std::string& step) {
      if (open_) out_ << "\n";
      open_ = false;
      out_ << "# " << step << "\n";
      out_.flush();
    };
}

bool SessionHarness::Judge(SessionRun& run, ReproducerFile& file,
                           const Planned& session) {
  long injected = 0;
  for (const TraceEntry& entry : run.host.trace().Entries())
    injected += entry.fault;
  std::vector<Finding> found = Breaches(run, injected);
  bool imbalanced = false;
  std::vector<std::string> breaches;
  for (const Finding& f : found) {
    imbalanced = imbalanced || IsImbalance(f.kind);
    breaches.push_back(IsImbalance(f.kind) ? "unbalanced: " + f.text : f.text);
  }
  for (const Finding& n : run.host.NoteFacts())
    if (NoteNewFacts({FactKey(n)}, &notes_)) progress_.Note(n);
  progress_.SessionEnd(session.number, injected, imbalanced);
  run.host.watcher = nullptr;
  if (session.shown) {
    if (open_) out_ << "\n";
    open_ = false;
    if (!run.hostile().empty()) out_ << "   HOSTILE: " << run.hostile() << "\n";
    for (const std::string& b : breaches) out_ << "   BROKEN: " << b << "\n";
    out_.flush();
  }
  // A reproducer is kept for each session that shows a finding (its kind
  // and subject) no session before it in this child showed; the validator
  // keeps those no session before it in the whole test showed.
  std::vector<std::string> facts;
  for (const Finding& f : found) facts.push_back(FactKey(f));
  bool news = NoteNewFacts(facts, &facts_);
  file.Finish(found, news,
              found.empty() ? std::vector<std::string>()
                            : CallsShown(run.host.trace(),
                                         FirstInjected(run.host.trace())));
  if (news && file.kept()) progress_.Reproducer(file.path(), facts);
  if (breaches.empty()) return true;
  ReportBreaches(run, found, breaches, session);
  return false;
}

void SessionHarness::ReportBreaches(SessionRun& run,
                                    const std::vector<Finding>& found,
                                    const std::vector<std::string>& breaches,
                                    const Planned& session) {
  // The same breach repeated in one session is said once; one found by a
  // hostile session says so.
  bool hostile = !run.hostile().empty();
  std::vector<std::string> distinct;
  std::vector<const Finding*> facts_of;  // each distinct breach's fact
  for (size_t i = 0; i < breaches.size(); ++i) {
    std::string b = hostile ? "hostile: " + breaches[i] : breaches[i];
    if (std::find(distinct.begin(), distinct.end(), b) == distinct.end()) {
      distinct.push_back(b);
      facts_of.push_back(&found[i]);
    }
  }
  std::string reason =
      "session " + session.name + " (" + session.description + "): ";
  if (hostile) reason += "after " + run.hostile() + ": ";
  for (size_t i = 0; i < distinct.size(); ++i)
    reason += (i ? "; " : "") + distinct[i];
  // The verdict (devhost/validate/verdict/verdict.h) is made from these.
  for (size_t i = 0; i < distinct.size(); ++i)
    progress_.Breach(distinct[i], *facts_of[i], hostile);
  progress_.Finding(reason, hostile ? "hostile" : "legal");
  progress_.Calls(run.host.trace(), FirstInjected(run.host.trace()));
}

void SessionHarness::ShowCall(size_t index, const TraceEntry& entry,
                              bool ended) {
  // A call is written when it begins, so a crash inside it still shows it;
  // its answer follows on the same line when nothing came between.
  if (!ended) {
    if (open_) out_ << "\n";
    TraceEntry begun = entry;
    begun.result.clear();
    begun.fault = false;
    out_ << begun.Line();
    open_ = true;
    openIndex_ = index;
  } else if (open_ && openIndex_ == index) {
    out_ << entry.Answer() << "\n";
    open_ = false;
  } else {
    if (open_) out_ << "\n";
    open_ = false;
    out_ << std::string(static_cast<size_t>(entry.depth) * 2, ' ') << "= "
         << entry.operation << entry.Answer() << "\n";
  }
  out_.flush();
}

std::vector<Finding> SessionHarness::Breaches(SessionRun& run,
                                              long injected) const {
  std::vector<Finding> out = run.problems;
  for (const Finding& v : run.host.ViolationFacts())
    if (Breach(v, injected != 0)) out.push_back(v);
  if (!run.settled()) return out;
  for (const Finding& f : BalanceFindings(run.host)) out.push_back(f);
  return out;
}

std::vector<Finding> DisciplineFindings(const DevHost& host) {
  bool faulted = false;
  for (const TraceEntry& entry : host.trace().Entries())
    faulted = faulted || entry.fault;
  std::vector<Finding> out;
  for (const Finding& v : host.ViolationFacts())
    if (Breach(v, faulted)) out.push_back(v);
  return out;
}

std::vector<Finding> BalanceFindings(DevHost& host) {
  std::vector<Finding> out;
  bool refusedGiveBack = false;
  for (const TraceEntry& entry : host.trace().Entries())
    refusedGiveBack =
        refusedGiveBack || (entry.fault && GivesBack(entry.operation));
  if (refusedGiveBack) return out;
  for (const Finding& f : host.ImbalanceFacts()) out.push_back(f);
  for (ModelDialog* dialog : host.dialogs.Live())
    if (dialog->plugin == host.pluginRef())
      out.push_back(
          {FindingKind::kDialogLeftOpen, dialog->name,
           "dialog \"" + dialog->name + "\" left open after shut-down"});
  return out;
}

void SessionHarness::Skip(const std::string& reason) {
  progress_.TestVerdict(true, next_, reason);
}

void SessionHarness::Fail(const std::string& reason) {
  progress_.TestVerdict(false, next_, reason);
}
