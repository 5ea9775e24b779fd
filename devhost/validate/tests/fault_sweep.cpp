// SQLite's way with allocations, applied to every host call: count the calls
// of a session, then fail each in turn and check that nothing breaks.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "devhost/core/failures.h"
#include "devhost/validate/session/session_name.h"
#include "devhost/validate/session/standard_session.h"
#include "devhost/validate/tests/catalogue.h"
#include "devhost/validate/tests/failure_paths.h"

namespace {

using Body = std::function<void(SessionRun&)>;

struct Variant {
  const char* key;  // begins the names of its sessions; may be empty
  const char* name;
  Body body;
};

// Names say what a session fails (persistence, operation#nth, code), which
// stays the same when the sweep gains or loses calls.
std::string Name(const Variant& variant, const std::string& rest) {
  return *variant.key ? std::string(variant.key) + "/" + rest : rest;
}

std::string CallPart(const HostCall& call) {
  return NamePart(call.operation + "#" + std::to_string(call.nth));
}

size_t CodesFor(const SessionHarness& harness, const std::string& operation) {
  // A null answer is null whatever code stood for it.
  if (OneFailureSuffices(operation)) return 1;
  return harness.strictness() <= 2 ? 1 : harness.strictness() <= 4 ? 2 : 3;
}

// Fails `call` with each code, once and from then on, after `before` (the
// failure that led to it, or nothing); `path` begins the names.
void FailEach(SessionHarness& harness, const Variant& variant,
              const std::string& path, const std::string& what,
              const HostCall& call,
              const std::function<void(SessionRun&)>& before) {
  for (size_t c = 0; c < CodesFor(harness, call.operation); ++c) {
    const FailureCode& code = FailureCodes()[c];
    for (bool persistent : {false, true}) {
      harness.Session(
          Name(variant, path + (persistent ? "from/" : "once/") +
                            CallPart(call) + "/" + CodePart(code.code)),
          std::string(variant.name) + ": " + what + " " +
              (persistent ? "persistently" : "once") + " with " + code.name,
          variant.body, [&](SessionRun& run) {
            if (before) before(run);
            run.Fail(call.operation, call.nth, code.code, persistent);
          });
    }
  }
}

std::string CallName(size_t n, const HostCall& call) {
  return "call " + std::to_string(n + 1) + " (" + call.operation + " #" +
         std::to_string(call.nth) + ")";
}

// `chosen`: the calls of the counted session to sweep, as that session left
// them (by index; null: all of them). `covered`: operations already met in
// this test, whose calls on a failure path need not fail again.
void Sweep(SessionHarness& harness, const Variant& variant,
           const std::vector<size_t>* chosen, std::set<std::string>* covered) {
  std::vector<HostCall> calls;
  bool clean =
      harness.Baseline(Name(variant, "count"),
                       std::string(variant.name) + ", counting its host calls",
                       [&](SessionRun& run) {
                         variant.body(run);
                         calls = HostCalls(run.host.trace());
                       });
  if (!clean) return;         // every faulted run would break the same way
  std::vector<size_t> swept;  // a copy: the sessions below change *chosen
  if (chosen)
    swept = *chosen;
  else
    for (size_t n = 0; n < calls.size(); ++n) swept.push_back(n);
  for (size_t n : swept) {
    // A legal host fails only what the plug-in can see fail; a question
    // answered yes or no cannot fail, only lie, and host_quirks tries the
    // answers a host may truly give.
    if (LegalToFail(calls[n].operation))
      FailEach(harness, variant, "", "fail " + CallName(n, calls[n]), calls[n],
               nullptr);
  }
  // A failure leads the plug-in where the counted session never went (an
  // error dialog, a clean-up): the calls it makes there fail too, each
  // operation on the first path that meets it.
  for (const auto& call : calls) covered->insert(call.operation);
  const FailureCode& code = FailureCodes().front();
  for (size_t n : FirstOfEach(calls, swept)) {
    if (!LegalToFail(calls[n].operation)) continue;
    auto first = [&](SessionRun& run) {
      run.Fail(calls[n].operation, calls[n].nth, code.code, false);
    };
    std::string what =
        "fail " + CallName(n, calls[n]) + " once with " + code.name;
    std::string path = "path/" + CallPart(calls[n]) + "/";
    std::vector<HostCall> led;
    harness.Baseline(Name(variant, path + "count"),
                     std::string(variant.name) + ": " + what +
                         ", noting the calls it leads to",
                     [&](SessionRun& run) {
                       first(run);
                       variant.body(run);
                       led = HostCalls(run.host.trace());
                     });
    std::set<std::string> met;
    for (size_t i : CallsLedTo(calls, led, n)) {
      const HostCall& call = led[i];
      if (covered->count(call.operation) || !LegalToFail(call.operation))
        continue;
      met.insert(call.operation);
      FailEach(harness, variant, path + "then/",
               what + ", then " + CallName(i, call), call, first);
    }
    covered->insert(met.begin(), met.end());
  }
}

// After a message or a user's action, while a window of the plug-in's is
// open: a host may unload the library whenever the plug-in holds no access
// reference, and the window's procedures must not go with it.
void UnloadUnderWindows(SessionRun& run, MessageKind kind, bool before) {
  if (before || kind == MessageKind::kShutdown) return;
  if (!OwnDialogs(run, false).empty()) run.UnloadReload();
}

}  // namespace

void TestFaultSweep(SessionHarness& harness) {
  std::set<std::string> covered;
  Sweep(harness,
        {"", "standard session",
         [](SessionRun& run) {
           StandardSession(run, [&](MessageKind kind, bool before) {
             UnloadUnderWindows(run, kind, before);
           });
         }},
        nullptr, &covered);
  // The windows' lives begin and end as the standard session does, whose
  // calls are swept; the procedures the user's actions run are swept here.
  std::vector<size_t> actions;
  Sweep(harness,
        {"lives", "the windows' lives",
         [&](SessionRun& run) {
           actions.clear();
           size_t before = 0;
           DialogsLife(run, [&](MessageKind kind, bool starts) {
             if (kind == MessageKind::kPressItems ||
                 kind == MessageKind::kCloseDialogs) {
               size_t now = HostCalls(run.host.trace()).size();
               if (starts) before = now;
               for (size_t n = before; !starts && n < now; ++n)
                 actions.push_back(n);
             }
             UnloadUnderWindows(run, kind, starts);
           });
         }},
        &actions, &covered);
  if (harness.strictness() >= 7)
    Sweep(harness,
          {"reloads", "standard session with reloads",
           [](SessionRun& run) {
             StandardSession(run, [&](MessageKind, bool before) {
               if (!before) run.UnloadReload();
             });
           }},
          nullptr, &covered);
}
