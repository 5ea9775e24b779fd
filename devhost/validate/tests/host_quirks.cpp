// Hosts that keep the letter of the interface and nothing more: memory that
// is not cleared, "true" that is not 1, strings as long as promised.
#include <limits.h>

#include <set>
#include <string>
#include <utility>

#include "devhost/validate/session/session_name.h"
#include "devhost/validate/session/standard_session.h"
#include "devhost/validate/tests/catalogue.h"

namespace {

// What a session read: preference keys by operation, and string lists.
struct Reads {
  std::set<std::pair<std::string, std::string>> strings, integers, points;
  std::set<int32_t> lists;
};

void Note(const Trace& trace, Reads* reads) {
  for (const TraceEntry& e : trace.Entries()) {
    auto key = std::make_pair(FirstQuoted(e.arguments, 0),
                              FirstQuoted(e.arguments, 1));
    if (e.operation == "AiGetStringPref") reads->strings.insert(key);
    if (e.operation == "AiGetIntegerPref") reads->integers.insert(key);
    if (e.operation == "AiGetPointPref") reads->points.insert(key);
    if (e.operation == "AdmGetListString") {
      // Rendered as: plug-in, list ID, entry, buffer, size.
      size_t comma = e.arguments.find(", ");
      if (comma != std::string::npos)
        reads->lists.insert(atoi(e.arguments.c_str() + comma + 2));
    }
  }
}

// The standard session, with the last suite the plug-in asks for missing
// from its About message: most plug-ins then read their message lists.
void SessionWithFailure(SessionRun& run, const std::string& lastSuite) {
  StandardSession(run, [&](MessageKind kind, bool before) {
    if (kind != MessageKind::kAbout || lastSuite.empty()) return;
    if (before)
      run.Withhold(lastSuite);
    else
      run.ClearFaults();
  });
}

// The values the session read, stored at their longest (`variant` 0) or
// smallest (1), and every list it read filled with long entries; each
// recorded as a script's line.
void StoreExtremes(SessionRun& run, const Reads& reads, int variant) {
  std::string longest(variant == 0 ? 63 : 300, 'W');
  int32_t extreme = variant == 0 ? INT32_MAX : INT32_MIN;
  PreferenceStore& stored = run.host.preferences;
  for (const auto& [prefix, key] : reads.strings)
    stored.PutString(prefix, key, longest);
  for (const auto& [prefix, key] : reads.integers)
    stored.PutInteger(prefix, key, extreme);
  for (const auto& [prefix, key] : reads.points)
    stored.PutPoint(prefix, key, {extreme, extreme});
  // As the preference file writes them, one line a value.
  std::string text = stored.ToText();
  for (size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // The file's first line names its format, not a value.
    std::vector<TextToken> words;
    std::string why, prefix, key;
    PreferenceValue value;
    if (PreferenceStore::ParseLine(line, &prefix, &key, &value, &why) &&
        SplitLine(line, &words, &why))
      run.Record(BuildStep("set-preference", words));
  }
  std::string entry(400, variant == 0 ? '9' : 'x');
  for (int32_t list : reads.lists) {
    run.Record(
        BuildStep("quirk", {Word("list"), Word(list), Word(64), Text(entry)}));
    run.host.lists.SetEntries(list, std::vector<std::string>(64, entry));
  }
}

// New blocks filled with garbage, and "true" answered as any nonzero value.
void FillsAndTruths(SessionHarness& harness, const std::string& lastSuite) {
  std::vector<std::pair<std::string, unsigned char>> fills = {
      {"zero", 0x00}, {"0xFF", 0xFF}, {"0xA5", 0xA5}};
  if (harness.strictness() >= 5)
    fills.push_back(
        {"seeded", static_cast<unsigned char>(harness.seed() * 131 + 7)});
  for (const auto& [name, fill] : fills)
    harness.Session(
        SessionName({"fill", name}),
        "new blocks filled with " + name + " bytes",
        [&](SessionRun& run) { SessionWithFailure(run, lastSuite); },
        [fill = fill](SessionRun& run) {
          run.Record(BuildStep("quirk", {Word("fill"), Word(fill)}));
          run.host.set_blockFill(fill);
        });

  for (HostBoolean truth : {2, 256, -1, INT32_MIN})
    harness.Session(
        SessionName({"true", std::to_string(truth)}),
        "\"true\" answered as " + std::to_string(truth),
        [&](SessionRun& run) { SessionWithFailure(run, lastSuite); },
        [truth](SessionRun& run) {
          run.Record(BuildStep("quirk", {Word("true"), Word(truth)}));
          run.host.trueAnswer = truth;
        });
}

}  // namespace

void TestHostQuirks(SessionHarness& harness) {
  Reads reads;
  std::string lastSuite;
  bool clean = harness.Baseline(
      "reads", "the standard session, noting what it reads",
      [&](SessionRun& run) {
        StandardSession(run);
        auto acquired = run.host.trace().Calls("SpAcquireSuite");
        if (!acquired.empty())
          lastSuite = FirstQuoted(acquired.back()->arguments);
        Note(run.host.trace(), &reads);
      });
  if (!clean) return;
  // A plug-in that mishandles the failure is told so, and the quirks are
  // still tried.
  harness.Baseline("reads/about-without-suite",
                   "the standard session with \"" + lastSuite +
                       "\" missing from About, noting what it reads",
                   [&](SessionRun& run) {
                     SessionWithFailure(run, lastSuite);
                     Note(run.host.trace(), &reads);
                   });
  FillsAndTruths(harness, lastSuite);
  // The longest the host promises: 63 characters of a stored string (a
  // longer one is cut), the extremes of integers and points, and list
  // entries longer than any buffer.
  for (int variant = 0; variant < 2; ++variant) {
    harness.Session(
        variant == 0 ? "stored/largest" : "stored/smallest",
        variant == 0 ? "stored values at their longest and largest"
                     : "stored values at their smallest, lists of long entries",
        [&](SessionRun& run) { SessionWithFailure(run, lastSuite); },
        [&, variant](SessionRun& run) { StoreExtremes(run, reads, variant); });
  }
}
