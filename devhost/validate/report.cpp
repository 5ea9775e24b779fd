/*
 * Turns test results into one console row per test, a one-line summary and a JSON report. Sum
 * tallies sessions, injected failures, imbalances and outcomes for both the printed summary and
 * the JSON summary. Json quotes each string, and the whole report is built in memory before a
 * single write.
 */
#include "devhost/validate/report.h"

#include <stdio.h>

namespace {

struct Totals {
  long sessions = 0, injected = 0, crashes = 0, imbalances = 0;
  long passed = 0, failed = 0, crashed = 0, timedOut = 0, skipped = 0;
};

Totals Sum(const std::vector<TestResult>& results) {
  Totals t;
  for (const TestResult& r : results) {
    t.sessions += r.sessions;
    t.injected += r.injected;
    t.imbalances += r.imbalances;
    // Statuses are matched as exact strings. Any other status adds to no outcome count, but its
    // sessions still count.
    if (r.status == "passed") ++t.passed;
    if (r.status == "failed") ++t.failed;
    if (r.status == "crashed") ++t.crashed;
    if (r.status == "timed out") ++t.timedOut;
    if (r.status == "skipped") ++t.skipped;
  }
  // The crash total equals the number of crashed tests; it is printed again under its own label.
  t.crashes = t.crashed;
  return t;
}

std::string Json(const std::string& text) {
  std::string out = "\"";
  // Reading the text as unsigned char lets bytes of 0x80 and above pass through unchanged, so
  // UTF-8 text is kept as it is.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string JoinJson(const std::vector<std::string>& texts) {
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i)
    out += (i ? ", " : "") + Json(texts[i]);
  return out;
}

}  // namespace

void PrintRow(std::ostream& out, const TestResult& r) {
  char head[96];
  // Name and status are padded to 16 and 9 columns. A longer value pushes the rest of the row to
  // the right, and the head is cut at 95 characters.
  snprintf(head, sizeof head, "%-16s %-9s %7.1fs  ", r.name.c_str(),
           r.status.c_str(), r.seconds);
  out << head
      << (r.reason.empty() ? std::to_string(r.sessions) + " sessions"
                           : r.reason)
      << "\n";
  if (!r.reproduce.empty()) out << "    rerun: " << r.reproduce << "\n";
  // Flushed so each row appears as soon as it is printed.
  out.flush();
}

void PrintSummary(std::ostream& out, const std::vector<TestResult>& results) {
  Totals t = Sum(results);
  out << t.passed << " passed, " << t.failed << " failed, " << t.crashed
      << " crashed, " << t.timedOut << " timed out, " << t.skipped
      << " skipped; " << t.sessions << " sessions, " << t.injected
      << " host calls failed on purpose, " << t.crashes << " crashes, "
      << t.imbalances << " imbalances\n";
}

bool WriteJsonReport(const std::string& file, const ReportHeader& header,
                     const std::vector<TestResult>& results,
                     std::string* error) {
  Totals t = Sum(results);
  std::string out =
      "{\n  \"plugin\": " + Json(header.plugin) +
      ",\n  \"seed\": " + std::to_string(header.seed) +
      ",\n  \"strictness\": " + std::to_string(header.strictness) +
      ",\n  \"timeout_seconds\": " + std::to_string(header.timeoutSeconds) +
      ",\n  \"hostile\": " + (header.hostile ? "true" : "false") +
      ",\n  \"tests\": [";
  for (size_t i = 0; i < results.size(); ++i) {
    const TestResult& r = results[i];
    char seconds[32];
    snprintf(seconds, sizeof seconds, "%.3f", r.seconds);
    out += std::string(i ? "," : "") + "\n    {\"name\": " + Json(r.name) +
           ", \"description\": " + Json(r.description) +
           ", \"status\": " + Json(r.status) + ", \"seconds\": " + seconds +
           ", \"reason\": " + Json(r.reason) +
           ", \"reproduce\": " + Json(r.reproduce) + ", \"breaches\": [" +
           JoinJson(r.breaches) + "]" +
           ", \"sessions\": " + std::to_string(r.sessions) +
           ", \"injected_failures\": " + std::to_string(r.injected) +
           ", \"imbalances\": " + std::to_string(r.imbalances) +
           ", \"kind\": " + Json(r.kind) + ", \"message\": " + Json(r.message) +
           ", \"last_calls\": [" + JoinJson(r.lastCalls) + "]" +
           ", \"reproducer\": " + Json(r.reproducer) + "}";
  }
  out += "\n  ],\n  \"summary\": {\"passed\": " + std::to_string(t.passed) +
         ", \"failed\": " + std::to_string(t.failed) +
         ", \"crashed\": " + std::to_string(t.crashed) +
         ", \"timed_out\": " + std::to_string(t.timedOut) +
         ", \"skipped\": " + std::to_string(t.skipped) +
         ", \"sessions\": " + std::to_string(t.sessions) +
         ", \"injected_failures\": " + std::to_string(t.injected) +
         ", \"crashes\": " + std::to_string(t.crashes) +
         ", \"imbalances\": " + std::to_string(t.imbalances) + "}\n}\n";
  // Binary mode writes the newlines exactly as built, with no conversion on Windows.
  FILE* f = fopen(file.c_str(), "wb");
  if (!f || fwrite(out.data(), 1, out.size(), f) != out.size()) {
    if (f) fclose(f);
    *error = "cannot write the report to \"" + file +
             "\"; check that its folder exists and is writable";
    return false;
  }
  // Buffered data may reach the file only at fclose, so a failed close also fails the report.
  if (fclose(f) != 0) {
    *error = "cannot finish writing the report to \"" + file + "\"";
    return false;
  }
  return true;
}
