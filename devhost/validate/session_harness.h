// Where a validation test runs its sessions. A session is one life of the
// plug-in in a fresh host: loaded, driven, shut down if it was started, and
// then held to the rules every session must keep (balance and discipline).
#pragma once

#include <stdint.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "devhost/core/host.h"
#include "devhost/plugin_file/session.h"
#include "devhost/validate/options.h"
#include "devhost/validate/progress.h"

// One session's host and plug-in, with the life-cycle state the rules need.
class SessionRun {
 public:
  SessionRun(const std::string& path, ProgressWriter& progress);

  DevHost host;
  PluginSession session;

  // Loads the plug-in; a failure is a problem of the session.
  bool Load();

  // Messages, each announced as a step first. Startup and Shutdown keep
  // track of whether the session still owes a shut-down.
  HostError Send(const char* caller, const char* selector, void* target,
                 const std::string& step);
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
  void Step(const std::string& what) { progress_.Step(what); }

  // Names of the menu items the plug-in has registered, in order.
  std::vector<std::string> OwnMenuItems();

  // Something the session itself found wrong (not a rule of the host).
  void Problem(std::string what) { problems.push_back(std::move(what)); }
  std::vector<std::string> problems;

  // A Startup was sent and no Shutdown since.
  bool owesShutdown() const { return owesShutdown_; }
  // Whether the balance may be judged: never started, or the last
  // Shutdown answered 0.
  bool settled() const { return settled_; }

 private:
  ProgressWriter& progress_;
  bool owesShutdown_ = false;
  bool settled_ = true;
};

class SessionHarness {
 public:
  SessionHarness(const ValidateOptions& options, ProgressWriter& progress,
                 std::ostream& out);

  // Runs session `description`: `prepare` sets up the fresh host before the
  // plug-in loads (may be null), `body` drives it. Afterwards the session
  // is closed and checked; the first broken rule becomes the test's failure
  // and later sessions still run. True when the session kept every rule.
  bool Session(const std::string& description,
               const std::function<void(SessionRun&)>& body,
               const std::function<void(DevHost&)>& prepare = nullptr);

  // A session whose findings shape the rest of the test (the calls to
  // sweep, the suites to withhold): it runs even when --session picks
  // another one, so that numbering and findings stay the same.
  bool Baseline(const std::string& description,
                const std::function<void(SessionRun&)>& body);

  // The test cannot apply, or failed outside any session.
  void Skip(const std::string& reason);
  void Fail(const std::string& reason);

  const ValidateOptions& options() const { return options_; }
  int strictness() const { return options_.strictness; }
  uint64_t seed() const { return options_.seed; }

  // "passed", "failed" or "skipped", and the reason: the first session
  // that broke a rule, then what other sessions broke.
  std::string status() const;
  std::string reason() const;
  // The first session that broke a rule, or 0.
  long failedSession() const { return failedSession_; }

 private:
  bool Run(const std::string& description,
           const std::function<void(SessionRun&)>& body,
           const std::function<void(DevHost&)>& prepare, bool always);
  // The rules, checked after a session; one line per breach.
  std::vector<std::string> Breaches(SessionRun& run, long injected) const;

  const ValidateOptions& options_;
  ProgressWriter& progress_;
  std::ostream& out_;
  long next_ = 0;
  bool failed_ = false;
  long failedSession_ = 0;
  bool skipped_ = false;
  std::string reason_;
  // Breaches of later sessions that the first did not show, in order, with
  // the number of sessions each broke.
  std::vector<std::pair<std::string, long>> others_;
  std::vector<std::string> firstBreaches_;
};

// Codes a host answers with when it fails a call.
struct FailureCode {
  HostError code;
  const char* name;
};
const std::vector<FailureCode>& FailureCodes();
