// Where a validation test runs its sessions. A session is one life of the
// plug-in in a fresh host: loaded, driven, shut down if it was started, and
// then held to the rules every session must keep (balance and discipline).
#pragma once

#include <stdint.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "devhost/core/host.h"
#include "devhost/plugin_file/session.h"
#include "devhost/script/script.h"
#include "devhost/validate/children/progress.h"
#include "devhost/validate/options.h"
#include "devhost/validate/session/host_actions.h"

class ReproducerFile;

// One session's host and plug-in, with the life-cycle state the rules need.
class SessionRun {
 public:
  SessionRun(const std::string& path, ProgressWriter& progress);

  DevHost host;
  PluginSession session;

  // Loads the plug-in; a failure is a problem of the session.
  bool Load();

  // Messages, each announced as a step first and judged by the table of
  // host actions. Startup and Shutdown keep track of the plug-in's state.
  HostError Send(HostAction action, HandleKind handle, const char* caller,
                 const char* selector, void* target, const std::string& step);
  HostError Startup();
  HostError Shutdown();
  HostError About();
  HostError ApplicationStarted();
  HostError OpenMenus();
  HostError ChooseMenuItem(const std::string& name);
  // "Unload", the library goes, comes back, "Reload"; false when the host
  // may not unload now (the plug-in holds an access reference).
  bool UnloadReload();

  // Announces what the host does next, for a crash to name it.
  void Step(const std::string& what);
  // Told of each step too, when the session is shown as it happens.
  std::function<void(const std::string&)> onStep;
  // Announces an action and judges it: false when it is hostile, which
  // marks the session hostile from here on.
  bool Take(HostAction action, HandleKind handle, const std::string& step);
  // Why `action` would be hostile now; empty when legal.
  std::string Hostility(HostAction action, HandleKind handle) const;
  PluginState state() const { return state_; }
  // The first hostile action of the session and why; empty while it took
  // legal actions only.
  const std::string& hostile() const { return hostile_; }

  // What the host is made to do, recorded for a reproducer too.
  void Withhold(const std::string& suite);
  void ClearFaults();
  void Fail(const std::string& operation, int nth, HostError code, bool onward);
  // A step of the session's script (--reproducers), written as the script
  // language writes it.
  void Record(const ScriptStep& step) {
    if (onRecord) onRecord(FormatStep(step));
  }
  std::function<void(const std::string&)> onRecord;

  // Names of the menu items the plug-in has registered, in order.
  std::vector<std::string> OwnMenuItems();

  // Something the session itself found wrong (not a rule of the host):
  // `subject` is what it concerns.
  void Problem(std::string subject, std::string what) {
    problems.push_back(
        {FindingKind::kProblem, std::move(subject), std::move(what)});
  }
  std::vector<Finding> problems;

  // A Startup was sent and no Shutdown since.
  bool owesShutdown() const { return owesShutdown_; }
  // Whether the balance may be judged: never started, or the last
  // Shutdown answered 0.
  bool settled() const { return settled_; }

 private:
  ProgressWriter& progress_;
  bool owesShutdown_ = false;
  bool settled_ = true;
  PluginState state_ = PluginState::kBeforeStartup;
  bool notified_ = false;  // the application-started notice of this run
  std::string hostile_;
};

class SessionHarness {
 public:
  // `test` begins the name of each session.
  SessionHarness(const ValidateOptions& options, ProgressWriter& progress,
                 std::ostream& out, const std::string& test);

  // Runs session `description`, known as TEST/`name` (devhost/validate/
  // session_name.h): `prepare` sets up the fresh host (through
  // the run, so that a reproducer records it) before the
  // plug-in loads (may be null), `body` drives it. Afterwards the session
  // is closed and checked; the first broken rule becomes the test's failure
  // and later sessions still run. True when the session kept every rule.
  bool Session(const std::string& name, const std::string& description,
               const std::function<void(SessionRun&)>& body,
               const std::function<void(SessionRun&)>& prepare = nullptr);

  // A session whose findings shape the rest of the test (the calls to
  // sweep, the suites to withhold): it runs even when --session picks
  // another one, so that numbering and findings stay the same.
  bool Baseline(const std::string& name, const std::string& description,
                const std::function<void(SessionRun&)>& body);

  // After the test's body: a --session that picked none of its sessions
  // fails the test, saying what the names look like.
  void End();
  // Every session's full name so far, in order of number.
  const std::vector<std::string>& names() const { return names_; }

  // The test cannot apply, or failed outside any session; the verdict
  // (devhost/validate/verdict/verdict.h) weighs it against the sessions.
  void Skip(const std::string& reason);
  void Fail(const std::string& reason);

  const ValidateOptions& options() const { return options_; }
  int strictness() const { return options_.strictness; }
  // Whether hostile actions are taken besides the legal ones.
  bool hostile() const { return options_.hostile; }
  uint64_t seed() const { return options_.seed; }

 private:
  // A session as Run sets it up: chosen to be run and reported by this
  // child (else run quietly for later ones), and shown as it happens.
  struct Planned {
    long number = 0;
    std::string name;
    std::string description;
    bool chosen = false;
    bool shown = false;
  };

  bool Run(const std::string& name, const std::string& description,
           const std::function<void(SessionRun&)>& body,
           const std::function<void(SessionRun&)>& prepare, bool always);
  // The test's name and `given`, made different from every name before.
  std::string UniqueName(const std::string& given);
  void OpenReproducer(SessionRun& run, ReproducerFile& file,
                      const Planned& session);
  // The host's hooks: modal dialogs, lists, calls streamed and watched.
  void Hook(SessionRun& run, const Planned& session);
  // Judges the ended session, writes its end and keeps its reproducer;
  // false when it broke a rule.
  bool Judge(SessionRun& run, ReproducerFile& file, const Planned& session);
  // The distinct breaches of a session that broke a rule, and its reason.
  void ReportBreaches(SessionRun& run, const std::vector<Finding>& found,
                      const std::vector<std::string>& breaches,
                      const Planned& session);
  // --session N: one call of the session shown as it happens.
  void ShowCall(size_t index, const TraceEntry& entry, bool ended);
  // The rules, checked after a session; one line per breach.
  std::vector<Finding> Breaches(SessionRun& run, long injected) const;

  // Calls of one session streamed to the progress file, at most.
  static constexpr size_t kStreamedCalls = 50000;

  // Whether `name` is the one --session NAME picks.
  bool Picked(const std::string& name) const;

  const ValidateOptions& options_;
  ProgressWriter& progress_;
  std::ostream& out_;
  std::string test_;
  std::vector<std::string> names_;
  std::set<std::string> lowered_;  // the names in lower case
  bool picked_ = false;            // --session picked a session of this test
  bool open_ = false;              // a shown call still waits for its answer
  size_t openIndex_ = 0;
  long next_ = 0;
  // Findings (kind and subject) a kept reproducer shows, in this test.
  std::vector<std::string> facts_;
  // What the host noted (kind and subject), each written once a test.
  std::vector<std::string> notes_;
};

// The host's complaints that break discipline, as a session is judged: some
// are excused once a call was failed on purpose (a session replayed from a
// script is judged so too).
std::vector<Finding> DisciplineFindings(const DevHost& host);
// What a run that ended well left behind: suites, blocks, references,
// contexts and dialogs; nothing when the host refused to take something
// back, since then the balance says nothing of the plug-in.
std::vector<Finding> BalanceFindings(DevHost& host);

// Codes a host answers with when it fails a call.
struct FailureCode {
  HostError code;
  std::string name;  // as the trace renders it
};
const std::vector<FailureCode>& FailureCodes();
