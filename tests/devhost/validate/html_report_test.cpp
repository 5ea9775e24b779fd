// The HTML page: whatever text a plug-in brings stays text, every test has
// its row, a finding shows its reproducer and how to replay it, and what no
// test reached stands out in the map.
#include "devhost/validate/reports/html_report.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "devhost/validate/reports/markup.h"
#include "devhost/validate/session/host_actions.h"

namespace {

// The search resumes one character past each match's start, so overlapping occurrences are counted
// too.
size_t PageCount(const std::string& page, const std::string& what) {
  size_t n = 0;
  for (size_t at = page.find(what); at != std::string::npos;
       at = page.find(what, at + 1))
    ++n;
  return n;
}

// The row of the map whose label is `label`, from its start to its end.
std::string PageMapRow(const std::string& page, const std::string& label) {
  // The label must fill a cell exactly; the row runs from the nearest "<tr" before that cell to
  // the "</tr>" after it, and the +5 keeps the closing tag. A missing label gives "".
  size_t cell = page.find("<td>" + label + "</td>");
  if (cell == std::string::npos) return "";
  size_t start = page.rfind("<tr", cell);
  return page.substr(start, page.find("</tr>", cell) + 5 - start);
}

// Binary mode writes the newlines unchanged on every platform; the ASSERT returns from this helper
// only, not from the test.
void PageWrite(const std::string& file, const std::string& text) {
  FILE* f = fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr) << file;
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

TEST(HtmlReport, PluginTextStaysText) {
  // The path, reason, finding, call and message all carry markup characters; the finding also has
  // a control byte and bytes that are not valid UTF-8.
  ReportHeader header{"C:\\plug-ins\\<b>\"odd\"&.aip", 7, 5, 30};
  TestResult r;
  r.name = "balance";
  r.status = TestStatus::kCrashed;
  r.reason = "menu <script>alert('x')</script> & \"Item\"";
  r.findings = {{"", "crash", "<img src=x>", "in \x01 \xE9t\xE9", false,
                 "balance/standard"}};
  r.lastCalls = {"  AiAddMenuItem(\"<i>\") -> 0"};
  r.message = "PluginMain(\"AI Menu\", \"AI Go\")";
  std::string page = HtmlReport(header, {r});
  // Markup characters come back as entities, and the control byte and each invalid byte come back
  // as the UTF-8 replacement character.
  for (const char* kept :
       {"C:\\plug-ins\\&lt;b&gt;&quot;odd&quot;&amp;.aip",
        "menu &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; "
        "&quot;Item&quot;",
        "&lt;img src=x&gt;", "in \xEF\xBF\xBD \xEF\xBF\xBDt\xEF\xBF\xBD",
        "AiAddMenuItem(&quot;&lt;i&gt;&quot;) -&gt; 0",
        "PluginMain(&quot;AI Menu&quot;, &quot;AI Go&quot;)"})
    EXPECT_NE(page.find(kept), std::string::npos) << kept;
  // Nothing of the plug-in's becomes markup, and the page loads nothing.
  for (const char* never : {"<script", "<img", "<b>", "<i>", "<link", "src=\"",
                            "http:", "https:", "url(", "@import"})
    EXPECT_EQ(page.find(never), std::string::npos) << never;
}

// Seven tests, one per status, each with the class its status span should carry.
TEST(HtmlReport, EveryTestHasItsRow) {
  struct Row {
    const char* name;
    TestStatus status;
    const char* status_class;
  } rows[] = {{"load", TestStatus::kPassed, "passed"},
              {"life_cycle", TestStatus::kFailed, "failed"},
              {"balance", TestStatus::kCrashed, "crashed"},
              {"fault_sweep", TestStatus::kHung, "hung"},
              {"withheld_suites", TestStatus::kTimedOut, "timed-out"},
              {"random_messages", TestStatus::kSkipped, "skipped"},
              {"host_quirks", TestStatus::kKnown, "known"}};
  std::vector<TestResult> results;
  for (const Row& row : rows) {
    TestResult r;
    r.name = row.name;
    r.status = row.status;
    // A passed test has no reason; every other status gets one.
    r.reason = row.status == TestStatus::kPassed ? "" : "why";
    results.push_back(r);
  }
  // The header's second and third fields show as seed and strictness; with no hostile setting, the
  // host actions show as legal only.
  ReportHeader header{"p.so", 1, 5, 60};
  header.jobs = 2;
  header.only = {"load", "balance"};
  std::string page = HtmlReport(header, results);
  EXPECT_EQ(PageCount(page, "<tr class=\"test\""), results.size());
  for (const Row& row : rows) {
    std::string start =
        "<tr class=\"test\" id=\"test-" + std::string(row.name) + "\">";
    size_t at = page.find(start);
    ASSERT_NE(at, std::string::npos) << row.name;
    // From the row's start to just before its "</tr>", so the status span must sit inside the row.
    std::string line = page.substr(at, page.find("</tr>", at) - at);
    EXPECT_NE(line.find("<span class=\"status " +
                        std::string(row.status_class) + "\">"),
              std::string::npos)
        << line;
  }
  for (const char* setting :
       {"<th>jobs</th><td>2</td>",
        "<th>tests chosen</th><td>load, balance</td>",
        "<th>seed</th><td>1</td>", "<th>strictness</th><td>5</td>",
        "<th>host actions</th><td>legal only</td>"})
    EXPECT_NE(page.find(setting), std::string::npos) << setting;
}

// Small has a shrunk version, so the page shows the shrunk file's replay line and content instead
// of small's; large is over the size limit, so only its replay line is shown.
TEST(HtmlReport, AFindingShowsItsReproducerAndReplay) {
  std::string small = testing::TempDir() + "quaso-html-small.txt";
  std::string shrunk = testing::TempDir() + "quaso-html-small.shrunk.txt";
  std::string large = testing::TempDir() + "quaso-html-large.txt";
  PageWrite(small,
            "# Session life_cycle/reload: unload and reload\n"
            "# Replay: quaso-devhost --script small.txt p.so\nstartup\n");
  PageWrite(shrunk,
            "# Session life_cycle/reload: unload and reload\n"
            "# Replay: quaso-devhost --script shrunk.txt p.so\nunload\n");
  // The x's alone already reach kHtmlScriptBytes, so this file is past the limit.
  PageWrite(large, "# Session life_cycle/long: long\n# Replay: run-long\n" +
                       std::string(kHtmlScriptBytes, 'x'));
  TestResult r;
  r.name = "life_cycle";
  r.status = TestStatus::kFailed;
  r.reason = "why";
  r.findings = {
      {"", "suite-not-held", "AI Menu Suite", "t", false, "life_cycle/reload"},
      {"", "block-not-freed", "globals", "t", true, "life_cycle/long"}};
  r.reproducers = {small, large};
  ShrunkReproducer cut;
  cut.path = small;
  cut.session = "life_cycle/reload";
  cut.shrunk = shrunk;
  cut.steps = 5;
  cut.shrunkSteps = 1;
  r.shrunk = {cut};
  std::string page = HtmlReport(ReportHeader{"p.so"}, {r});
  EXPECT_NE(page.find("Replay: <code>quaso-devhost --script shrunk.txt p.so"),
            std::string::npos);
  EXPECT_NE(page.find("unload\n</pre>"), std::string::npos);
  EXPECT_NE(page.find("Replay: <code>run-long</code>"), std::string::npos);
  EXPECT_EQ(page.find("xxxxxxxx"), std::string::npos);
  // Reproducer anchors are numbered from 1 by position in reproducers; the first links to the
  // shrunk file, not to small.
  EXPECT_NE(page.find("<a href=\"#reproducer-life_cycle-1\">" + shrunk),
            std::string::npos);
  EXPECT_NE(page.find("<a href=\"#reproducer-life_cycle-2\">" + large),
            std::string::npos);
  // The second finding's flag is true, which shows as the hostile span.
  EXPECT_NE(page.find("<span class=\"hostile\">hostile</span>"),
            std::string::npos);
  for (const std::string& file : {small, shrunk, large}) remove(file.c_str());
}

// Two tests' maps together: what some test reached is plain, and what none did gets the "never"
// row class and a note.
TEST(HtmlReport, WhatNoTestReachedStandsOut) {
  TestResult a, b;
  a.name = "load";
  b.name = "balance";
  a.coverage.messages["\"SP Interface\"/\"Startup\""]["0"] = 2;
  b.coverage.messages["\"AI Menu\"/\"AI Go\""]["no answer"] = 1;
  a.coverage.calls["the basic suite"]["SpAcquireSuite"] = 4;
  a.coverage.acquired["AI Menu Suite"] = 3;
  a.coverage.actions[ActionRules()[0].name]["legal"] = 1;
  std::string page = HtmlReport(ReportHeader{"p.so"}, {a, b});
  struct Case {
    std::string label;
    const char* mark;  // empty: reached
  } cases[] = {
      {"&quot;SP Interface&quot;/&quot;Startup&quot; -&gt; 0", ""},
      {"&quot;AI Menu&quot;/&quot;AI Go&quot; -&gt; no answer",
       "never answered"},
      {"the basic suite: SpAcquireSuite", ""},
      {"AI Menu Suite", "acquired, no function called"},
      {Html(ActionRules()[0].name) + " (legal)", ""},
      {Html(ActionRules()[1].name), "never taken"},
      {"SpAcquireSuite", "called, never failed"},
  };
  for (const Case& c : cases) {
    std::string row = PageMapRow(page, c.label);
    ASSERT_FALSE(row.empty()) << c.label;
    // A row must start with the "never" class exactly when it has a mark; for an empty mark, find
    // returns 0, so the next check always holds.
    EXPECT_EQ(row.find("<tr class=\"never\">") == 0, *c.mark != 0) << row;
    EXPECT_NE(row.find(c.mark), std::string::npos) << row;
  }
  // A test that reached nothing of a row shows an empty cell.
  EXPECT_NE(PageMapRow(page, "the basic suite: SpAcquireSuite")
                .find("<td class=\"num\">4</td><td class=\"num none\">-</td>"),
            std::string::npos);
  EXPECT_NE(page.find("functions of the interface never called"),
            std::string::npos);
}

}  // namespace
