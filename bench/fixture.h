// One loaded plug-in in a host, set up for measuring: the plug-in's entry
// point called directly with a message the fixture builds, and the suites a
// baseline needs to make the same host calls itself.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "bench/baselines/baselines.h"
#include "devhost/core/host.h"
#include "devhost/plugin_file/loader.h"
#include "devhost/plugin_file/session.h"
#include "host/suites.h"

class Fixture {
 public:
  explicit Fixture(const char* pluginPath);
  ~Fixture();

  // False, with error(), when the plug-in did not load or start.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // "AI Notifier"/"AI Notify": the palette exists from now on.
  bool CreatePalette();
  // Builds the message the plug-in path sends; `target` goes to byte 16.
  void Address(void* target);
  // Copies the message's caller and selector into the host's own buffers,
  // as a host passes them. Both sides compare those copies with their own
  // names: a name compared with itself reads half the memory, which would
  // make the side that passes one pointer twice the cheaper one.
  void SetTexts(const char* caller, const char* selector);
  const char* caller() const { return caller_; }
  const char* selector() const { return selector_; }
  // One call of the plug-in's entry point with the message's texts, as the
  // host makes it.
  HostError Send() { return entry_(caller_, selector_, &message_); }
  // What Send uses, for a timing loop that calls the entry point itself.
  PluginMainProc entry() const { return entry_; }
  HostMessage* message() { return &message_; }

  DevHost host;
  // What a baseline calls and on what: the suites, held by the fixture while
  // it lives, and the handles; CreatePalette fills in the palette, and the
  // error-report cases the walk.
  BaselineHost baseline;

 private:
  PluginSession session_;
  // The same module again: its entry point without the session's trace.
  PluginLibrary direct_;
  PluginMainProc entry_ = nullptr;
  HostMessage message_{};
  // On their own 32 bytes: a vector comparison reads each in one load.
  alignas(32) char caller_[32] = {};
  alignas(32) char selector_[32] = {};
  std::vector<std::pair<const char*, int32_t>> held_;
  std::string error_;
};

// The traced host calls from entry `from` on, one line each, with
// addresses left out: they differ between the plug-in's buffers and a
// baseline's.
std::vector<std::string> TracedCalls(DevHost& host, size_t from);

// The host calls `run` makes, traced for the occasion.
template <typename Run>
std::vector<std::string> CallsOf(DevHost& host, Run run) {
  host.set_tracing(true);
  size_t from = host.trace().Size();
  run();
  return TracedCalls(host, from);
}

// Empty when both lists match; otherwise the first difference.
std::string FirstDifference(const std::vector<std::string>& plugin,
                            const std::vector<std::string>& baseline);
