// Seeded random message sequences: what a host may send, in any order a
// host may send it, with the handles a confused host may pass.
#include <string>

#include "devhost/validate/catalogue.h"
#include "devhost/validate/standard_session.h"
#include "host/names.h"

namespace {

// A small generator of our own: the same seed gives the same sequence on
// every platform and library.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  // Adds a fixed increment to the state, then scrambles the sum with xor-shifts and multiplies.
  // The state only steps forward, so the outputs depend on nothing but the seed and the number of
  // calls.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A count of zero gives 0 instead of dividing by zero. Otherwise the draw is reduced modulo n.
  size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }

 private:
  uint64_t state_;
};

// Another plug-in's handles, for a host that mixes them up.
int gForeignTag = 0;
HostPluginRef ForeignPlugin() {
  // The tag's address serves only as a plug-in reference that differs from the plug-in under test.
  // Nothing is read through it.
  return reinterpret_cast<HostPluginRef>(&gForeignTag);
}

enum Handle { kOwn, kForeign, kNull };
const char* HandleName(Handle h) {
  // Fills in the session step's words, as in "with a foreign menu item".
  return h == kOwn ? "its own" : h == kForeign ? "a foreign" : "a null";
}

// Splits the host's menu items by owner, then picks one of the wanted kind. For kNull, or when no
// item of that kind exists, the plug-in gets null and nothing is drawn, so for a given seed the
// draws still come out the same.
void* MenuHandle(SessionRun& run, Random& random, Handle which) {
  std::vector<MenuItem*> own, foreign;
  for (const auto& item : run.host.menus.items())
    (item->plugin == run.host.pluginRef() ? own : foreign)
        .push_back(item.get());
  if (which == kNull) return nullptr;
  auto& pool = which == kOwn ? own : foreign;
  return pool.empty() ? nullptr : pool[random.Below(pool.size())];
}

void* NotifierHandle(SessionRun& run, Random& random, Handle which,
                     Notifier* foreign) {
  if (which == kNull) return nullptr;
  if (which == kForeign) return foreign;
  // The own pool holds only application-started notifiers registered by the plug-in. The foreign
  // one is the notifier RandomSequence added.
  auto own = run.host.notifiers.OfType(run.host.pluginRef(),
                                       kAiApplicationStartedNotifier);
  return own.empty() ? nullptr : own[random.Below(own.size())];
}

// The plug-in's own live dialogs.
std::vector<ModelDialog*> OwnDialogs(SessionRun& run) {
  std::vector<ModelDialog*> out;
  for (ModelDialog* d : run.host.dialogs.Live())
    if (d->plugin == run.host.pluginRef() && !d->modal) out.push_back(d);
  return out;
}

// First registers one foreign menu item and one foreign notifier, so that mixed-up handles point
// at real objects. It then sets how a modal dialog is answered and takes `length` steps. Each step
// draws a handle kind, then one of 12 actions.
void RandomSequence(SessionRun& run, Random& random, int length) {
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
  Notifier* foreign = reinterpret_cast<Notifier*>(foreignNotifier);
  // In a modal dialog the user presses what there is before OK.
  run.host.dialogs.modalUser = [&](ModelDialog& dialog) {
    for (int presses = static_cast<int>(random.Below(3)); presses > 0;
         --presses) {
      if (dialog.items.empty()) break;
      run.host.dialogs.Press(
          dialog, dialog.items[random.Below(dialog.items.size())]->id);
      if (dialog.modalEnded) return;
    }
    run.host.dialogs.Press(dialog, 1);
  };
  for (int step = 0; step < length; ++step) {
    // The handle kind is drawn on every step, even for actions that take no handle.
    Handle handle = static_cast<Handle>(random.Below(3));
    switch (random.Below(12)) {
      case 0:
        if (!run.owesShutdown()) run.Startup();
        break;
      case 1:
        // A shutdown that is owed is taken only one time in three, so sessions run several
        // messages between a startup and its shutdown.
        if (run.owesShutdown() && random.Below(3) == 0) run.Shutdown();
        break;
      case 2:
        run.Send(kCallerAiNotifier, kSelectorAiNotify,
                 NotifierHandle(run, random, handle, foreign),
                 std::string("\"AI Notifier\"/\"AI Notify\" with ") +
                     HandleName(handle) + " notifier");
        break;
      case 3:
        run.Send(kCallerAiMenu, kSelectorAiGo, MenuHandle(run, random, handle),
                 std::string("\"AI Menu\"/\"AI Go\" with ") +
                     HandleName(handle) + " menu item");
        break;
      case 4:
        run.Send(kCallerAiMenu, kSelectorAiUpdate,
                 MenuHandle(run, random, handle),
                 std::string("\"AI Menu\"/\"AI Update\" with ") +
                     HandleName(handle) + " menu item");
        break;
      case 5:
        run.About();
        break;
      case 6: {
        // A selector that no host defines is sent under three known callers and one unknown
        // caller.
        static const char* const kCallers[] = {kCallerSpInterface,
                                               kCallerAiMenu, kCallerAiNotifier,
                                               "Validator Unknown Caller"};
        const char* caller = kCallers[random.Below(4)];
        run.Send(
            caller, "Validator Unknown Selector",
            MenuHandle(run, random, handle),
            std::string("\"") + caller + "\"/\"Validator Unknown Selector\"");
        break;
      }
      case 7:
        run.UnloadReload();
        break;
      case 8: {
        auto dialogs = OwnDialogs(run);
        // With no own dialog, the step does nothing and draws nothing more.
        if (dialogs.empty()) break;
        ModelDialog* d = dialogs[random.Below(dialogs.size())];
        run.Step("the host closes dialog \"" + d->name + "\"");
        run.host.CallBack([&] { run.host.dialogs.Destroy(d); });
        break;
      }
      case 9: {
        auto dialogs = OwnDialogs(run);
        if (dialogs.empty()) break;
        ModelDialog* d = dialogs[random.Below(dialogs.size())];
        // A dialog without items ends the step before any id is drawn.
        if (d->items.empty()) break;
        int32_t id = d->items[random.Below(d->items.size())]->id;
        run.Step("the user presses item " + std::to_string(id) +
                 " of dialog \"" + d->name + "\"");
        run.host.CallBack([&] { run.host.dialogs.Press(*d, id); });
        break;
      }
      case 10:
        run.ApplicationStarted();
        break;
      case 11:
        run.OpenMenus();
        break;
    }
  }
}

}  // namespace

void TestRandomMessages(SessionHarness& harness) {
  // Strictness scales both the count and the length: at 5 there are 100 sequences of 30 messages,
  // at 10 there are 200 of 50.
  int sequences = 20 * harness.strictness();
  int length = 10 + 4 * harness.strictness();
  for (int i = 1; i <= sequences; ++i) {
    // Each sequence gets its own seed from the run's seed: seed 2 gives 2000007 for sequence 1 and
    // 2000008 for sequence 2.
    uint64_t seed = harness.seed() * 1000003u + static_cast<uint64_t>(i);
    harness.Session("random sequence " + std::to_string(i) + " of " +
                        std::to_string(length) + " messages",
                    [&](SessionRun& run) {
                      // Made inside the session, so each session's draws start fresh from its own
                      // seed and do not depend on the sessions before it.
                      Random random(seed);
                      RandomSequence(run, random, length);
                    });
  }
}
