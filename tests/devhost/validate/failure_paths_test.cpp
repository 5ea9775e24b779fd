// Where a failure leads: the calls a faulted session makes that the clean
// one never made, found whatever the failure skipped or added around them.
#include "devhost/validate/tests/failure_paths.h"

#include <gtest/gtest.h>

namespace {

// Every call gets the same second field, 1, so only the operation tells calls apart.
std::vector<HostCall> Calls(const std::vector<std::string>& operations) {
  std::vector<HostCall> out;
  for (const std::string& op : operations) out.push_back({op, 1});
  return out;
}

// Each case gives the clean and faulted sequences, the index of the faulted call, and the faulted
// indices expected; for instance, in the third case Free at 2 and Alert at 4 are new, while the
// skipped Put and Get add nothing.
TEST(FailurePaths, TheCallsAFailureLedToAreWhatTheCleanSessionLacks) {
  const struct {
    const char* what;
    std::vector<std::string> clean, faulted;
    size_t fault;
    std::vector<size_t> led;
  } cases[] = {
      {"an error dialog in the middle",
       {"Acquire", "Alloc", "Release", "Notify", "Show"},
       {"Acquire", "Alloc", "List", "List", "Modal", "Release", "Notify",
        "Show"},
       1,
       {2, 3, 4}},
      {"a path cut short adds nothing",
       {"Acquire", "Alloc", "Put", "Release"},
       {"Acquire", "Alloc", "Release"},
       1,
       {}},
      {"skipped and added at once",
       {"Acquire", "Alloc", "Put", "Get", "Release"},
       {"Acquire", "Alloc", "Free", "Release", "Alert"},
       1,
       {2, 4}},
      {"calls before the fault never count, even when they repeat",
       {"List", "Alloc", "Release"},
       {"List", "Alloc", "List", "Release"},
       1,
       {2}},
      {"a fault at the last call",
       {"Acquire", "Alloc"},
       {"Acquire", "Alloc", "Alert"},
       1,
       {2}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CallsLedTo(Calls(c.clean), Calls(c.faulted), c.fault), c.led)
        << c.what;
}

// Keeps the first chosen index of each operation in order: from all six, Acquire 0, Alloc 1, Put
// 3; from 2, 4, 5, 9 each is a first, and 9, past the six calls, is dropped.
TEST(FailurePaths, FirstOfEachOperationAmongTheChosen) {
  auto calls = Calls({"Acquire", "Alloc", "Acquire", "Put", "Alloc", "Put"});
  EXPECT_EQ(FirstOfEach(calls, {0, 1, 2, 3, 4, 5}),
            (std::vector<size_t>{0, 1, 3}));
  EXPECT_EQ(FirstOfEach(calls, {2, 4, 5, 9}), (std::vector<size_t>{2, 4, 5}));
}

}  // namespace
