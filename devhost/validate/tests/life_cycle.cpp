// Start-up and shut-down in every order a host may use them.
#include <string>

#include "devhost/validate/session/standard_session.h"
#include "devhost/validate/tests/catalogue.h"

namespace {

// A plug-in must start and stop in a host that offers every suite.
void Expect(SessionRun& run, const char* what, HostError result) {
  // Any nonzero code is a problem named after the message, so a plug-in that refuses to start in a
  // full host is reported, not passed over.
  if (result != 0)
    run.Problem(what, std::string(what) + " answered " + RenderCode(result) +
                          " in a host that offers every suite");
}

}  // namespace

void TestLifeCycle(SessionHarness& harness) {
  harness.Session("cold", "cold start-up and shut-down", [](SessionRun& run) {
    Expect(run, "Startup", run.Startup());
    Expect(run, "Shutdown", run.Shutdown());
  });
  // Grows with strictness by integer division: strictness 0 gives 2 rounds, 3 gives 3 and 7 gives
  // 4.
  int warm = 2 + harness.strictness() / 3;
  harness.Session(
      "warm",
      "start-up and shut-down " + std::to_string(warm) + " times in one load",
      [warm](SessionRun& run) {
        for (int i = 0; i < warm; ++i) {
          Expect(run, "Startup", run.Startup());
          Expect(run, "Shutdown", run.Shutdown());
        }
      });
  harness.Session("standard-twice", "the standard session twice in one load",
                  [](SessionRun& run) {
                    StandardSession(run);
                    StandardSession(run);
                  });
  harness.Session(
      "fresh-load", "the standard session, then again after a fresh load",
      [](SessionRun& run) {
        StandardSession(run);
        run.Step(
            "\"SP Access\"/\"Unload\", then the library "
            "loaded afresh");
        // Recorded first, so the script holds the unload and the load even when the second load
        // fails and the session ends here.
        run.Record(BuildStep("unload", {}));
        run.Record(BuildStep("load", {}));
        // The second standard session runs only when both the unload and the new load succeed;
        // otherwise one problem, named by the plug-in's path, ends the session.
        if (!run.session.UnloadLibrary() || !run.Load()) {
          run.Problem(run.session.path(), "could not load the plug-in again: " +
                                              run.session.error());
          return;
        }
        StandardSession(run);
      });
  harness.Session("reload-between-messages",
                  "unload and reload between every message",
                  [](SessionRun& run) {
                    // One reload comes before any message; after that the callback reloads once
                    // after each message ends, skipping the moment before it.
                    run.UnloadReload();
                    StandardSession(run, [&](MessageKind, bool before) {
                      if (!before) run.UnloadReload();
                    });
                  });
}

void TestBalance(SessionHarness& harness) {
  harness.Session("standard", "the standard session",
                  [](SessionRun& run) { StandardSession(run); });
}
