// SQLite's way with allocations, applied to every host call: count the calls
// of a session, then fail each in turn and check that nothing breaks.
#include <string>

#include "devhost/validate/catalogue.h"
#include "devhost/validate/session_name.h"
#include "devhost/validate/standard_session.h"

namespace {

struct Variant {
  const char* key;  // begins the names of its sessions; may be empty
  const char* name;
  std::function<void(SessionRun&)> body;
};

// Persistence, operation#nth and code: what the session fails, which
// stays the same when the sweep gains or loses calls.
std::string Name(const Variant& variant, const std::string& rest) {
  return *variant.key ? std::string(variant.key) + "/" + rest : rest;
}

void Sweep(SessionHarness& harness, const Variant& variant) {
  std::vector<HostCall> calls;
  bool clean =
      harness.Baseline(Name(variant, "count"),
                       std::string(variant.name) + ", counting its host calls",
                       [&](SessionRun& run) {
                         variant.body(run);
                         calls = HostCalls(run.host.trace());
                       });
  if (!clean) return;  // every faulted run would break the same way
  size_t codes = harness.strictness() <= 2   ? 1
                 : harness.strictness() <= 4 ? 2
                                             : 3;
  for (size_t n = 0; n < calls.size(); ++n) {
    const HostCall& call = calls[n];
    // A question answered yes or no cannot fail, only lie (a lie about
    // which message this is misleads any plug-in); host_quirks tries the
    // answers a host may truly give.
    if (call.operation == "SpIsEqual" || call.operation == "AdmDialogIsVisible")
      continue;
    for (size_t c = 0; c < codes; ++c) {
      const FailureCode& code = FailureCodes()[c];
      for (bool persistent : {false, true}) {
        std::string what =
            std::string(variant.name) + ": fail call " + std::to_string(n + 1) +
            " (" + call.operation + " #" + std::to_string(call.nth) + ") " +
            (persistent ? "persistently" : "once") + " with " + code.name;
        std::string name = Name(
            variant,
            SessionName({persistent ? "from" : "once",
                         call.operation + "#" + std::to_string(call.nth)}) +
                "/" + CodePart(code.code));
        harness.Session(name, what, variant.body, [&](SessionRun& run) {
          run.Fail(call.operation, call.nth, code.code, persistent);
        });
      }
    }
  }
}

}  // namespace

void TestFaultSweep(SessionHarness& harness) {
  Sweep(harness, {"", "standard session",
                  [](SessionRun& run) { StandardSession(run); }});
  if (harness.strictness() >= 7)
    Sweep(harness,
          {"reloads", "standard session with reloads", [](SessionRun& run) {
             StandardSession(run, [&](MessageKind, bool before) {
               if (!before) run.UnloadReload();
             });
           }});
}
