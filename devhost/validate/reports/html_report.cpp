/*
 * Builds the validator's HTML page as one string from the report header and each test's result.
 * HtmlReport joins the sections in a fixed order: the verdict line, the settings table, a row for
 * each test, the baseline ids no longer found, a details section for each test that has something
 * to show, and the coverage map from HtmlCoverage. For each test's details, the reproducer scripts
 * are read from disk and each is paired with its shrunk script. Each reproducer also gets an
 * anchor that the findings table links to. WriteHtmlReport hands the finished text to
 * WriteReportFile.
 */
#include "devhost/validate/reports/html_report.h"

#include <stdio.h>

#include <map>

#include "devhost/validate/reports/markup.h"

namespace {

// Red for what fails the run, amber for a budget run out, grey for what
// neither passed nor failed; the map's marks are in html_coverage.cpp.
constexpr const char* kStyle = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 14px;
  margin: 1.5em; color: #1a1a1a; }
h1 { font-size: 1.5em; margin-bottom: .2em; }
h2 { font-size: 1.2em; border-bottom: 1px solid #bbb; margin-top: 1.6em; }
h3 { font-size: 1.05em; margin-bottom: .3em; }
table { border-collapse: collapse; margin: .4em 0 .8em; }
th, td { border: 1px solid #c8c8c8; padding: .2em .5em; text-align: left;
  vertical-align: top; }
th { background: #eee; }
td.num { text-align: right; white-space: nowrap; }
code, pre { font-family: "DejaVu Sans Mono", monospace; font-size: 12px; }
pre { background: #f5f5f5; border: 1px solid #ddd; padding: .4em;
  white-space: pre-wrap; word-break: break-all; margin: .3em 0; }
.status { font-weight: bold; padding: 0 .4em; border-radius: 3px;
  white-space: nowrap; }
.passed { background: #cdeccd; }
.failed, .crashed, .hung { background: #f6c4c4; }
.timed-out { background: #f6e2b0; }
.skipped, .known { background: #e2e2e2; }
.verdict { font-size: 1.1em; padding: .3em .6em; display: inline-block; }
.hostile { color: #8a1c1c; font-weight: bold; }
section.test { border-left: 4px solid #c8c8c8; padding-left: .8em;
  margin: 1em 0; }
section.test.failed, section.test.crashed, section.test.hung {
  border-left-color: #d04040; background: none; }
td.none { color: #aaa; background: #fafafa; }
tr.never td { background: #fde9a8; font-weight: bold; }
tr.never td.mark, span.never { color: #8a4b00; }
)";

// "timed out" as a class name.
std::string StatusClass(TestStatus status) {
  std::string name = StatusName(status);
  // Each blank becomes a hyphen so that the name is a single class token: "timed out" gives
  // "timed-out", which kStyle colours amber.
  for (char& c : name)
    if (c == ' ') c = '-';
  return name;
}

// The span carries both "status" and the status's own class, so the badge takes the colour kStyle
// gives that status.
std::string Status(TestStatus status) {
  return "<span class=\"status " + StatusClass(status) + "\">" +
         StatusName(status) + "</span>";
}

std::string Code(const std::string& text) {
  return "<code>" + Html(text) + "</code>";
}

// `format` must take exactly one double; snprintf cuts anything longer than 47 characters.
std::string Number(double value, const char* format) {
  char text[48];
  snprintf(text, sizeof text, format, value);
  return text;
}

// A reproducer as written: the session its header names, the command its
// header gives to replay it, and its text when it is short.
struct Script {
  std::string path;
  // Stays false when the file cannot be opened; ScriptText then shows that, not the text.
  bool read = false;
  // The header's session up to its first ": ", or empty when the header has no session line.
  std::string session;
  std::string replay;
  std::string text;  // empty when longer than kHtmlScriptBytes
  // The bytes actually read, which stops near 1 MiB, so it can be less than the file's size.
  size_t bytes = 0;
};

// Returns what follows `field` on the first line that starts with it, or "" when no line does. For
// "# Session 3: fuzz\n…" and field "# Session ", it gives "3: fuzz". A match at the very start of
// the text wins over the search after a newline, and the ++at steps past that newline.
std::string HeaderField(const std::string& text, const std::string& field) {
  size_t at = text.find("\n" + field);
  if (text.compare(0, field.size(), field) == 0)
    at = 0;
  else if (at != std::string::npos)
    ++at;
  if (at == std::string::npos) return "";
  size_t end = text.find('\n', at);
  // When the line is the last one and has no newline, the value runs to the end of the text.
  std::string value = text.substr(
      at + field.size(),
      end == std::string::npos ? std::string::npos : end - at - field.size());
  // A script written on Windows ends its lines so.
  if (!value.empty() && value.back() == '\r') value.pop_back();
  return value;
}

// Reads in 4096-byte chunks. The size check comes after each fread, so the text stops at the first
// chunk boundary at or past 1 MiB.
Script ReadScript(const std::string& path) {
  Script script;
  script.path = path;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return script;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0 &&
         text.size() < (1u << 20))
    text.append(buffer, n);
  fclose(f);
  script.read = true;
  script.bytes = text.size();
  std::string session = HeaderField(text, "# Session ");
  // "3: fuzz" gives "3"; a value without ": " is kept whole.
  script.session = session.substr(0, session.find(": "));
  script.replay = HeaderField(text, "# Replay: ");
  // A longer script keeps only its byte count, and ScriptText points the reader to the file.
  if (text.size() <= kHtmlScriptBytes) script.text = text;
  return script;
}

// One reproducer of a test and, with --shrink, what it was cut down to.
struct Reproducer {
  Script original;
  // Points into the TestResult's `shrunk` list, so it is valid only while that result lives
  // unchanged; null when no shrink matched.
  const ShrunkReproducer* shrink = nullptr;
  Script shrunk;
  std::string anchor;
};

std::vector<Reproducer> Reproducers(const TestResult& r) {
  std::vector<Reproducer> out;
  for (const std::string& path : r.reproducers) {
    Reproducer one;
    one.original = ReadScript(path);
    // A shrink whose path equals the reproducer's path always takes it, even over an earlier
    // session match. A session match counts only while nothing has matched yet.
    for (const ShrunkReproducer& s : r.shrunk)
      if (s.path == path || (!one.shrink && !s.session.empty() &&
                             s.session == one.original.session))
        one.shrink = &s;
    if (one.shrink && !one.shrink->shrunk.empty())
      one.shrunk = ReadScript(one.shrink->shrunk);
    // A header without a session falls back to the shrink's session, so ReproducerOf can still
    // link findings to this reproducer.
    if (one.original.session.empty() && one.shrink)
      one.original.session = one.shrink->session;
    // Numbered from 1 in path order: the second reproducer of test T gets "reproducer-T-2".
    one.anchor = "reproducer-" + r.name + "-" + std::to_string(out.size() + 1);
    out.push_back(std::move(one));
  }
  return out;
}

// The script to run first: the shrunk one when there is one.
const Script& Best(const Reproducer& r) {
  return r.shrunk.read ? r.shrunk : r.original;
}

std::string Settings(const ReportHeader& h,
                     const std::vector<TestResult>& results) {
  std::string tests;
  for (const std::string& name : h.only)
    tests += (tests.empty() ? "" : ", ") + name;
  if (tests.empty()) tests = "all (" + std::to_string(results.size()) + ")";
  // Values are already markup: plug-in and baseline go through Code, and the test list goes
  // through Html.
  std::vector<std::pair<std::string, std::string>> rows = {
      {"plug-in", Code(h.plugin)},
      {"seed", std::to_string(h.seed)},
      {"strictness", std::to_string(h.strictness)},
      {"host actions", h.hostile
                           ? "<span class=\"hostile\">legal and hostile</span>"
                           : "legal only"},
      {"jobs", std::to_string(h.jobs)},
      {"tests chosen", Html(tests)},
      {"a test's budget", Number(h.timeoutSeconds, "%g s")},
      {"a call's limit", Number(h.hangSeconds, "%g s")},
      {"baseline", h.baseline.empty() ? "none" : Code(h.baseline)},
      {"child processes", std::to_string(h.children.started)}};
  std::string out = "<h2>Settings</h2>\n<table class=\"settings\">\n";
  for (const auto& [name, value] : rows)
    out += "<tr><th>" + name + "</th><td>" + value + "</td></tr>\n";
  return out + "</table>\n";
}

// The run in a line: how many tests ended how.
std::string Outcome(const std::vector<TestResult>& results) {
  // Counts are keyed by status name. The fixed list below sets their order and leaves out statuses
  // no test had, so 3 passed and 1 failed read "3 passed, 1 failed". The verdict fails when any
  // single status Fails.
  std::map<std::string, long> counts;
  bool fails = false;
  for (const TestResult& r : results) {
    ++counts[StatusName(r.status)];
    fails = fails || Fails(r.status);
  }
  std::string out;
  for (TestStatus s :
       {TestStatus::kPassed, TestStatus::kFailed, TestStatus::kCrashed,
        TestStatus::kHung, TestStatus::kTimedOut, TestStatus::kSkipped,
        TestStatus::kKnown})
    if (counts[StatusName(s)])
      out += (out.empty() ? "" : ", ") + std::to_string(counts[StatusName(s)]) +
             " " + StatusName(s);
  return "<p class=\"verdict " + std::string(fails ? "failed" : "passed") +
         "\">" + (fails ? "The plug-in did not pass: " : "Passed: ") + out +
         "</p>\n";
}

// A row a test: the test's name, its status, its time, its sessions and
// the reason (or what the test does, when it passed).
std::string TestRows(const std::vector<TestResult>& results) {
  std::string out =
      "<h2>Tests</h2>\n<table class=\"tests\">\n<tr><th>test</th>"
      "<th>status</th><th>time</th><th>sessions</th><th>reason</th></tr>\n";
  for (const TestResult& r : results) {
    std::string name = Html(r.name);
    // This must be the same test as in AllDetails, or the link would point at a section that is
    // never written.
    bool detailed = !r.reason.empty() || !r.findings.empty() ||
                    !r.notes.empty() || !r.lastCalls.empty();
    out += "<tr class=\"test\" id=\"test-" + name + "\"><td>" +
           (detailed ? "<a href=\"#details-" + name + "\">" + name + "</a>"
                     : name) +
           "</td><td>" + Status(r.status) + "</td><td class=\"num\">" +
           Number(r.seconds, "%.1f s") + "</td><td class=\"num\">" +
           std::to_string(r.sessions) + "</td><td>" +
           Html(r.reason.empty() ? r.description : r.reason) + "</td></tr>\n";
  }
  return out + "</table>\n";
}

// The reproducer whose session first showed `f`.
const Reproducer* ReproducerOf(const ReportedFinding& f,
                               const std::vector<Reproducer>& reproducers) {
  // Only the first reproducer with the finding's session is linked; a finding with an empty
  // session gets no link.
  for (const Reproducer& r : reproducers)
    if (!f.session.empty() && r.original.session == f.session) return &r;
  return nullptr;
}

std::string FindingRows(const TestResult& r,
                        const std::vector<Reproducer>& reproducers) {
  if (r.findings.empty()) return "";
  std::string out =
      "<table class=\"findings\">\n<tr><th>kind</th><th>subject</th>"
      "<th>what</th><th>first session</th><th>reproducer</th></tr>\n";
  for (const ReportedFinding& f : r.findings) {
    const Reproducer* shown = ReproducerOf(f, reproducers);
    // Links to the shrunk script's path when that script could be read, otherwise to the
    // original's path.
    std::string where = shown ? "<a href=\"#" + shown->anchor + "\">" +
                                    Html(Best(*shown).path) + "</a>"
                              : "";
    out += "<tr class=\"finding\"><td>" + Html(f.kind) +
           (f.hostile ? " <span class=\"hostile\">hostile</span>" : "") +
           "</td><td>" + Html(f.subject) + "</td><td>" + Html(f.text) +
           "</td><td>" + Code(f.session) + "</td><td>" + where + "</td></tr>\n";
  }
  return out + "</table>\n";
}

std::string ScriptText(const Script& s) {
  // Three cases: unreadable, too long to inline (an empty file also lands here, as "0 bytes"), or
  // shown in full.
  if (!s.read) return "<p>(the file cannot be read)</p>\n";
  if (s.text.empty())
    return "<p>" + std::to_string(s.bytes) +
           " bytes: open the file to read it.</p>\n";
  return "<pre class=\"script\">" + Html(s.text) + "</pre>\n";
}

std::string ReproducerBlock(const Reproducer& r) {
  std::string out = "<div class=\"reproducer\" id=\"" + Html(r.anchor) +
                    "\">\n<p>Session " + Code(r.original.session) + ": " +
                    Code(r.original.path);
  // A shrink with no shrunk path means shrinking did not succeed, so its error is shown instead of
  // step counts.
  if (r.shrink && r.shrink->shrunk.empty())
    out += "; not shrunk: " + Html(r.shrink->error);
  if (r.shrink && !r.shrink->shrunk.empty())
    out += ", shrunk from " + std::to_string(r.shrink->steps) + " to " +
           std::to_string(r.shrink->shrunkSteps) +
           " steps: " + Code(r.shrink->shrunk) + ", keeping " +
           Html(r.shrink->keeps);
  out += "</p>\n";
  // The replay command and the text come from the shrunk script when it was read, so the reader
  // runs the shorter one first.
  const Script& best = Best(r);
  if (!best.replay.empty()) out += "<p>Replay: " + Code(best.replay) + "</p>\n";
  return out + ScriptText(best) + "</div>\n";
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  // The lines are joined first and escaped once inside a single pre block.
  return "<pre class=\"calls\">" + Html(out) + "</pre>\n";
}

// Where the reason's session was and what it did last.
std::string Where(const TestResult& r) {
  std::string out;
  if (!r.session.empty())
    out += "<p>Found by a " + Html(r.kind) + " session: " + Code(r.session) +
           "</p>\n";
  if (!r.reproduce.empty())
    out += "<p>Run it again: " + Code(r.reproduce) + "</p>\n";
  if (!r.message.empty())
    out += "<p>The plug-in was handling " + Code(r.message) + "</p>\n";
  // The heading names the crash or the hang by status; any other status is described as "the
  // finding".
  if (!r.lastCalls.empty())
    out += "<h4>The last host calls before " +
           std::string(r.status == TestStatus::kCrashed ? "the crash"
                       : r.status == TestStatus::kHung  ? "the hang"
                                                        : "the finding") +
           "</h4>\n" + Lines(r.lastCalls);
  return out;
}

// Ids the baseline knows and those it does not, and what was only noted.
std::string Judged(const TestResult& r) {
  std::string out;
  // Each known id is shown with the baseline's reason; ids the baseline lacks are listed as new.
  for (const auto& [id, why] : r.known)
    out += "<li>known: " + Code(id) + " " + Html(why) + "</li>\n";
  for (const std::string& id : r.fresh)
    out += "<li>new: " + Code(id) + "</li>\n";
  for (const ReportedFinding& n : r.notes)
    out += "<li>note: " + Html(n.text) + "</li>\n";
  return out.empty() ? "" : "<ul>\n" + out + "</ul>\n";
}

std::string TestDetails(const TestResult& r) {
  std::vector<Reproducer> reproducers = Reproducers(r);
  // The section's class is the status class, so failed, crashed and hung tests get kStyle's red
  // border. Its id matches the link in TestRows.
  std::string out = "<section class=\"test " + StatusClass(r.status) +
                    "\" id=\"details-" + Html(r.name) + "\">\n<h3>" +
                    Html(r.name) + " " + Status(r.status) + "</h3>\n";
  if (!r.reason.empty())
    out += "<p class=\"reason\">" + Html(r.reason) + "</p>\n";
  out += Where(r) + FindingRows(r, reproducers) + Judged(r);
  for (const Reproducer& one : reproducers) out += ReproducerBlock(one);
  return out + "</section>\n";
}

std::string AllDetails(const std::vector<TestResult>& results) {
  std::string out;
  // A passed test with no findings, notes or calls gets no section.
  for (const TestResult& r : results)
    if (!r.reason.empty() || !r.findings.empty() || !r.notes.empty() ||
        !r.lastCalls.empty())
      out += TestDetails(r);
  if (out.empty()) return "<h2>Findings</h2>\n<p>None.</p>\n";
  return "<h2>Findings</h2>\n" + out;
}

std::string NoLongerFound(const ReportHeader& h) {
  // Nothing is written when every baseline entry was still found.
  if (h.noLongerFound.empty()) return "";
  std::string out =
      "<p>No longer found (remove them from the baseline):</p>"
      "\n<ul>\n";
  for (const std::string& id : h.noLongerFound)
    out += "<li>" + Code(id) + "</li>\n";
  return out + "</ul>\n";
}

}  // namespace

std::string HtmlReport(const ReportHeader& header,
                       const std::vector<TestResult>& results) {
  std::string title = "Validation of " + header.plugin;
  // kStyle goes in unescaped; the title is escaped because it contains the plug-in's path.
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta "
         "charset=\"utf-8\">\n<title>" +
         Html(title) + "</title>\n<style>" + kStyle +
         "</style>\n</head>\n<body>\n<h1>" + Html(title) + "</h1>\n" +
         Outcome(results) + Settings(header, results) + TestRows(results) +
         NoLongerFound(header) + AllDetails(results) + HtmlCoverage(results) +
         "</body>\n</html>\n";
}

bool WriteHtmlReport(const std::string& file, const ReportHeader& header,
                     const std::vector<TestResult>& results,
                     std::string* error) {
  return WriteReportFile(file, HtmlReport(header, results), "HTML report",
                         error);
}
