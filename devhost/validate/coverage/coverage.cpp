/*
 * Turns the calls one child streams into counts in a Coverage, and sums Coverages. CoverageCounter
 * holds each begun call in open_ under its index until Ended counts it and drops it; an Ended for
 * an index that is not open is ignored. Suite calls count as they begin, while messages and
 * successful acquisitions count only once their result is known. Close counts every message still
 * open as kNoAnswer.
 */
#include "devhost/validate/coverage/coverage.h"

#include "devhost/formats/text.h"

namespace {

// Adds every count of `from` into `to`; a name or sub-name that `to` lacks starts at zero through
// operator[].
void AddTally(const Tally& from, Tally* to) {
  for (const auto& [name, counts] : from)
    for (const auto& [sub, count] : counts) (*to)[name][sub] += count;
}

// "\"AI Menu\", \"AI Go\"" as the message is named: "AI Menu"/"AI Go". The
// texts are quoted with their own quotes escaped, so the first unescaped
// `", "` parts them.
std::string MessageKey(const std::string& arguments) {
  for (size_t at = arguments.find("\", \""); at != std::string::npos;
       at = arguments.find("\", \"", at + 1)) {
    // An odd run of backslashes before the quote escapes it, so it sits inside a text and the
    // search goes on from the next character.
    size_t slashes = 0;
    while (slashes < at && arguments[at - 1 - slashes] == '\\') ++slashes;
    if (slashes % 2 == 0)
      return arguments.substr(0, at + 1) + "/" + arguments.substr(at + 3);
  }
  // With no unescaped separator the arguments stand whole as the key, and that is empty when Begun
  // could not take them from the line.
  return arguments;
}

// The suite an acquisition names: its first argument, unquoted.
std::string AcquiredSuite(const std::string& arguments) {
  std::vector<TextToken> tokens;
  std::string why;
  // Takes everything before the last argument, or all of it when there is no ", ". Anything but
  // one quoted token gives "", which Ended never counts as an acquisition.
  size_t comma = arguments.rfind(", ");
  if (!SplitLine(arguments.substr(0, comma), &tokens, &why) ||
      tokens.size() != 1 || !tokens[0].quoted)
    return "";
  return tokens[0].text;
}

}  // namespace

std::vector<std::string> Coverage::Unused() const {
  std::vector<std::string> out;
  for (const auto& [suite, count] : acquired)
    if (calls.find(suite) == calls.end()) out.push_back(suite);
  return out;
}

void Coverage::Add(const Coverage& other) {
  AddTally(other.messages, &messages);
  AddTally(other.calls, &calls);
  AddTally(other.actions, &actions);
  AddTally(other.failed, &failed);
  for (const auto& [suite, count] : other.acquired) acquired[suite] += count;
}

void CoverageCounter::Begun(size_t index, const std::string& suite,
                            const std::string& operation,
                            const std::string& line, bool message) {
  // The line is the call as written in code: operation(arguments).
  size_t start = line.find_first_not_of(' ');
  std::string arguments;
  // The arguments are what lies between "operation(" and the last ')'. For "  F(a)": start is 2,
  // so they run from 4 for 1 character, giving "a".
  if (start != std::string::npos &&
      line.compare(start, operation.size(), operation) == 0 &&
      line.size() >= start + operation.size() + 2 && line.back() == ')')
    arguments = line.substr(start + operation.size() + 1,
                            line.size() - start - operation.size() - 2);
  Open open;
  open.operation = operation;
  open.message = message;
  if (message)
    open.key = MessageKey(arguments);
  else if (operation == "SpAcquireSuite")
    open.key = AcquiredSuite(arguments);
  // Counted at the start so a call that never ends still counts; a call with an empty suite
  // belongs to the basic suite.
  if (!message)
    ++into_->calls[suite.empty() ? kBasicSuiteName : suite][operation];
  open_[index] = std::move(open);
}

void CoverageCounter::Ended(size_t index, const std::string& result,
                            const std::string& injected) {
  auto found = open_.find(index);
  if (found == open_.end()) return;
  const Open& open = found->second;
  if (open.message)
    ++into_->messages[open.key][result];
  else if (!open.key.empty() && result == "0")
    ++into_->acquired[open.key];
  if (!injected.empty()) ++into_->failed[open.operation][injected];
  open_.erase(found);
}

void CoverageCounter::Close() {
  for (const auto& [index, open] : open_)
    if (open.message) ++into_->messages[open.key][kNoAnswer];
  open_.clear();
}
