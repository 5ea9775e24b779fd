// Compares host calls from the trace with patterns in which placeholders
// stand for what changes from run to run: <proc>, <buffer> and <ref> each
// match one non-null address (a procedure, a buffer of the plug-in, a
// reference the host handed out), <any> matches any text. Everything else
// must be equal, character for character.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

inline std::regex TracePattern(const std::string& pattern) {
  static const char* const kPlaceholders[][2] = {
      {"<proc>", "(0x)?[0-9A-Fa-f]*[1-9A-Fa-f][0-9A-Fa-f]*"},
      {"<buffer>", "(0x)?[0-9A-Fa-f]*[1-9A-Fa-f][0-9A-Fa-f]*"},
      {"<ref>", "(0x)?[0-9A-Fa-f]*[1-9A-Fa-f][0-9A-Fa-f]*"},
      {"<any>", ".*"}};
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    bool placed = false;
    for (const auto& placeholder : kPlaceholders) {
      std::string name = placeholder[0];
      if (pattern.compare(i, name.size(), name) == 0) {
        out += "(";
        out += placeholder[1];
        out += ")";
        i += name.size();
        placed = true;
        break;
      }
    }
    if (placed) continue;
    char c = pattern[i++];
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
      out += '\\';
    out += c;
  }
  return std::regex(out);
}

inline ::testing::AssertionResult TraceMatches(const std::string& pattern,
                                               const std::string& line) {
  if (std::regex_match(line, TracePattern(pattern)))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "\n  call:    " << line << "\n  pattern: " << pattern;
}

inline ::testing::AssertionResult TraceMatches(
    const std::vector<std::string>& patterns,
    const std::vector<std::string>& lines) {
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  bool failed = false;
  auto fail = [&]() -> ::testing::AssertionResult& {
    if (!failed) result = ::testing::AssertionFailure();
    failed = true;
    return result;
  };
  if (patterns.size() != lines.size())
    fail() << "\n  " << lines.size() << " calls, " << patterns.size()
           << " patterns";
  for (size_t i = 0; i < patterns.size() || i < lines.size(); ++i) {
    std::string pattern = i < patterns.size() ? patterns[i] : "(none)";
    std::string line = i < lines.size() ? lines[i] : "(none)";
    if (i >= patterns.size() || i >= lines.size() ||
        !std::regex_match(line, TracePattern(pattern)))
      fail() << "\n  #" << i << " call:    " << line << "\n  #" << i
             << " pattern: " << pattern;
  }
  return result;
}
