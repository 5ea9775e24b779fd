// What a run reached: the messages sent and how they were answered, the
// suite functions the plug-in called, the host actions taken, the host calls
// failed on purpose and the suites acquired. Counts only, gathered from the
// calls a child streams as they begin and end (progress.h), so a crash
// loses none of what came before it.
#pragma once

#include <stddef.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

// name -> sub-name -> count
using Tally = std::map<std::string, std::map<std::string, long>>;

struct Coverage {
  Tally messages;  // "caller"/"selector" -> answer (RenderCode) -> count
  Tally calls;     // suite -> function -> count
  Tally actions;   // host action (host_actions.cpp) -> legal/hostile -> count
  Tally failed;    // function -> code failed with (RenderCode) -> count
  std::map<std::string, long> acquired;  // suite -> acquisitions answered 0

  // Suites acquired of which no function was called.
  std::vector<std::string> Unused() const;
  void Add(const Coverage& other);
};

// The suite every message carries has no name to acquire it by.
inline constexpr const char* kBasicSuiteName = "the basic suite";

// The answer counted for a message the plug-in never came back from.
inline constexpr const char* kNoAnswer = "no answer";

// Counts one child's streamed calls into a Coverage.
class CoverageCounter {
 public:
  explicit CoverageCounter(Coverage* into) : into_(into) {}
  // `line` is the call as the trace writes it when it begins.
  void Begun(size_t index, const std::string& suite,
             const std::string& operation, const std::string& line,
             bool message);
  // `injected` is the code the host failed the call with, "" when none.
  void Ended(size_t index, const std::string& result,
             const std::string& injected);
  // The session is over: a message still open was never answered.
  void Close();

 private:
  struct Open {
    std::string operation;
    std::string key;  // a message's "caller"/"selector", a suite acquired
    bool message = false;
  };
  Coverage* into_;
  std::map<size_t, Open> open_;
};

// The tests' maps as a table, a column a test and one for them all.
void PrintCoverage(std::ostream& out, const std::vector<std::string>& tests,
                   const std::vector<const Coverage*>& maps);
