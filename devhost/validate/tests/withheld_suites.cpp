// A host may lack any suite, and may lose one between messages.
#include <set>
#include <string>

#include "devhost/validate/session/session_name.h"
#include "devhost/validate/session/standard_session.h"
#include "devhost/validate/tests/catalogue.h"

// Learns from one standard session which suites the plug-in acquires, then runs a session for each
// suite and message kind in which only that kind's messages find the suite withheld.
void TestWithheldSuites(SessionHarness& harness) {
  std::vector<std::string> suites;
  bool clean = harness.Baseline(
      "suites", "the standard session, noting the suites asked for",
      [&](SessionRun& run) {
        StandardSession(run);
        std::set<std::string> seen;
        for (const TraceEntry* call :
             run.host.trace().Calls("SpAcquireSuite")) {
          std::string name = FirstQuoted(call->arguments);
          // Each suite name is kept once, in order of first acquisition.
          if (seen.insert(name).second) suites.push_back(name);
        }
      });
  // A baseline session that did not come out clean ends the test without withholding any suite.
  if (!clean) return;
  if (suites.empty()) {
    harness.Skip("the plug-in asks for no suite");
    return;
  }
  for (const std::string& suite : suites) {
    for (MessageKind kind : MessageKinds()) {
      harness.Session(
          SessionName({suite, KindName(kind)}),
          "\"" + suite + "\" withheld from " + KindName(kind) + " messages",
          [&](SessionRun& run) {
            StandardSession(run, [&](MessageKind k, bool before) {
              if (k != kind) return;
              // With `before` true the suite is withheld; otherwise the faults are cleared, so
              // messages of other kinds find every suite.
              if (before)
                run.Withhold(suite);
              else
                run.ClearFaults();
            });
          });
    }
  }
}
