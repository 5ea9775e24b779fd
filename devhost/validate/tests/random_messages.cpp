// Seeded random message sequences: what a host may send, in any order a
// host may send it, with the handles a confused host may pass.
#include <algorithm>
#include <memory>
#include <string>

#include "devhost/core/failures.h"
#include "devhost/formats/text.h"
#include "devhost/validate/session/standard_session.h"
#include "devhost/validate/tests/catalogue.h"
#include "host/names.h"

namespace {

// A small generator of our own: the same seed gives the same sequence on
// every platform and library.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }

 private:
  uint64_t state_;
};

// Another plug-in's handles, for a host that mixes them up.
int gForeignTag = 0;
HostPluginRef ForeignPlugin() {
  return reinterpret_cast<HostPluginRef>(&gForeignTag);
}

const char* HandleName(HandleKind h) {
  return h == HandleKind::kOwn       ? "its own"
         : h == HandleKind::kForeign ? "a foreign"
                                     : "a null";
}

// A handle of the kind asked for; `*kind` becomes what it really is (no
// item of its own to give makes it null).
void* MenuHandle(SessionRun& run, Random& random, HandleKind* kind) {
  std::vector<MenuItem*> own, foreign;
  for (const auto& item : run.host.menus.items())
    (item->plugin == run.host.pluginRef() ? own : foreign)
        .push_back(item.get());
  if (*kind == HandleKind::kNull) return nullptr;
  auto& pool = *kind == HandleKind::kOwn ? own : foreign;
  if (pool.empty()) *kind = HandleKind::kNull;
  return pool.empty() ? nullptr : pool[random.Below(pool.size())];
}

void* NotifierHandle(SessionRun& run, Random& random, HandleKind* kind,
                     Notifier* foreign) {
  if (*kind == HandleKind::kNull) return nullptr;
  if (*kind == HandleKind::kForeign) return foreign;
  auto own = run.host.notifiers.OfType(run.host.pluginRef(),
                                       kAiApplicationStartedNotifier);
  if (own.empty()) *kind = HandleKind::kNull;
  return own.empty() ? nullptr : own[random.Below(own.size())];
}

// The host will fail one of the next calls of an operation the plug-in has
// used, as any host may: every path the sequence takes meets failures, not
// only the standard session's. A legal host fails only what the plug-in can
// see fail; a hostile one also what it cannot. Questions answered yes or no
// cannot fail, only lie.
void FailSomeCall(SessionRun& run, Random& random, bool hostile) {
  std::vector<std::string> used;
  for (const TraceEntry& e : run.host.trace().Entries()) {
    FailureKind kind = FailureKindOf(e.operation);
    if (e.message || kind == FailureKind::kQuestion ||
        (!hostile && !LegalToFail(e.operation)))
      continue;
    if (std::find(used.begin(), used.end(), e.operation) == used.end())
      used.push_back(e.operation);
  }
  if (used.empty()) return;
  const std::string& operation = used[random.Below(used.size())];
  int nth = 1 + static_cast<int>(random.Below(3));
  const FailureCode& code = FailureCodes()[random.Below(FailureCodes().size())];
  bool onward = random.Below(4) == 0;
  run.Step("the host fails the " + std::to_string(nth) + ". next call of " +
           operation + (onward ? " and every one after" : "") + " with " +
           code.name);
  run.Fail(operation, nth, code.code, onward);
}

// One sequence: a host with another plug-in's item and notifier beside
// this one's, and a person who presses what a modal dialog shows. It owns
// its generator: the host's modal user draws from it until the session's
// closing shut-down, after the sequence's last step.
struct Sequence {
  SessionRun& run;
  Random random;
  bool hostile;
  Notifier* foreign = nullptr;

  Sequence(SessionRun& run, uint64_t seed, bool hostile)
      : run(run), random(seed), hostile(hostile) {
    // A foreign plug-in's item and notifier live in the same host.
    char text[] =
        "\x07"
        "Foreign";
    HostMenuRecord record = {"Tool Palettes",
                             reinterpret_cast<unsigned char*>(text)};
    HostMenuItemHandle foreignItem = nullptr;
    run.host.menus.Add(ForeignPlugin(), "Foreign Item", &record,
                       kAiMenuWantsUpdate, &foreignItem);
    HostNotifierHandle foreignNotifier = nullptr;
    run.host.notifiers.Add(ForeignPlugin(), "foreign",
                           kAiApplicationStartedNotifier, &foreignNotifier);
    foreign = reinterpret_cast<Notifier*>(foreignNotifier);
  }

  // In a modal dialog the user presses what there is before OK.
  void PressInModal(ModelDialog& dialog) {
    for (int presses = static_cast<int>(random.Below(3)); presses > 0;
         --presses) {
      if (dialog.items.empty()) break;
      int32_t id = dialog.items[random.Below(dialog.items.size())]->id;
      run.Record(BuildStep("press", {Text(dialog.name), Word(id)}));
      run.host.dialogs.Press(dialog, id);
      if (dialog.modalEnded) return;
    }
    run.Record(BuildStep("press", {Text(dialog.name), Word(1)}));
    run.host.dialogs.Press(dialog, 1);
  }

  // A legal run sends only what the table of host actions allows now, and
  // own handles only where a handle matters.
  bool Allowed(HostAction action, HandleKind handle) {
    return hostile || run.Hostility(action, handle).empty();
  }

  void Notify(HandleKind handle) {
    void* target = NotifierHandle(run, random, &handle, foreign);
    if (!Allowed(HostAction::kApplicationStarted, handle)) return;
    run.Send(HostAction::kApplicationStarted, handle, kCallerAiNotifier,
             kSelectorAiNotify, target,
             std::string("\"AI Notifier\"/\"AI Notify\" with ") +
                 HandleName(handle) + " notifier");
  }

  void Menu(HandleKind handle) {
    bool go = random.Below(2) == 0;
    void* target = MenuHandle(run, random, &handle);
    HostAction action = go ? HostAction::kMenuGo : HostAction::kMenuUpdate;
    if (!Allowed(action, handle)) return;
    run.Send(action, handle, kCallerAiMenu,
             go ? kSelectorAiGo : kSelectorAiUpdate, target,
             std::string("\"AI Menu\"/\"") + (go ? "AI Go" : "AI Update") +
                 "\" with " + HandleName(handle) + " menu item");
  }

  void UnknownMessage(HandleKind handle) {
    static const char* const kCallers[] = {kCallerSpInterface, kCallerAiMenu,
                                           kCallerAiNotifier,
                                           "Validator Unknown Caller"};
    const char* caller = kCallers[random.Below(4)];
    void* target = MenuHandle(run, random, &handle);
    if (!Allowed(HostAction::kUnknownMessage, handle)) return;
    run.Send(HostAction::kUnknownMessage, handle, caller,
             "Validator Unknown Selector", target,
             std::string("\"") + caller + "\"/\"Validator Unknown Selector\"");
  }

  void CloseDialog() {
    auto dialogs = OwnDialogs(run, false);
    if (dialogs.empty()) return;
    UserCloses(run, *dialogs[random.Below(dialogs.size())]);
  }

  // A person presses only what is shown.
  void PressInDialog() {
    auto dialogs = OwnDialogs(run, true);
    if (dialogs.empty()) return;
    ModelDialog* d = dialogs[random.Below(dialogs.size())];
    if (d->items.empty()) return;
    UserPresses(run, *d, d->items[random.Below(d->items.size())]->id);
  }

  // One step of the sequence, chosen by `which`.
  void Take(size_t which, HandleKind handle) {
    switch (which) {
      case 0:
        if (!run.owesShutdown()) run.Startup();
        break;
      case 1:
        if (run.owesShutdown() && random.Below(3) == 0) run.Shutdown();
        break;
      case 2:
        Notify(handle);
        break;
      case 3:
      case 4:
        Menu(handle);
        break;
      case 5:
        if (Allowed(HostAction::kAbout, HandleKind::kNone)) run.About();
        break;
      case 6:
        UnknownMessage(handle);
        break;
      case 7:
        run.UnloadReload();
        break;
      case 8:
        CloseDialog();
        break;
      case 9:
        PressInDialog();
        break;
      case 10:
        if (Allowed(HostAction::kApplicationStarted, HandleKind::kOwn))
          run.ApplicationStarted();
        break;
      case 11:
        if (Allowed(HostAction::kMenuUpdate, HandleKind::kOwn)) run.OpenMenus();
        break;
      case 12:
        FailSomeCall(run, random, hostile);
        break;
    }
  }
};

void RandomSequence(SessionRun& run, uint64_t seed, int length, bool hostile,
                    bool failing) {
  // The modal user holds the sequence for as long as the host keeps it.
  auto sequence = std::make_shared<Sequence>(run, seed, hostile);
  run.host.dialogs.modalUser = [sequence](ModelDialog& dialog) {
    sequence->PressInModal(dialog);
  };
  for (int step = 0; step < length; ++step) {
    HandleKind handle =
        hostile ? static_cast<HandleKind>(1 + sequence->random.Below(3))
                : HandleKind::kOwn;
    sequence->Take(sequence->random.Below(failing ? 13 : 12), handle);
  }
}

}  // namespace

void TestRandomMessages(SessionHarness& harness) {
  int sequences = 20 * harness.strictness();
  int length = 10 + 4 * harness.strictness();
  // Every second sequence also fails host calls. --hostile adds hostile
  // sequences after the legal ones, which stay as the default run has them.
  int hostile = harness.hostile() ? sequences / 2 : 0;
  for (int i = 1; i <= sequences + hostile; ++i) {
    uint64_t seed = harness.seed() * 1000003u + static_cast<uint64_t>(i);
    bool failing = i % 2 == 0;
    bool takesHostile = i > sequences;
    harness.Session(std::to_string(i),
                    std::string(takesHostile ? "hostile " : "") +
                        "random sequence " + std::to_string(i) + " of " +
                        std::to_string(length) + " messages" +
                        (failing ? ", failing host calls" : ""),
                    [&](SessionRun& run) {
                      RandomSequence(run, seed, length, takesHostile, failing);
                    });
  }
}
