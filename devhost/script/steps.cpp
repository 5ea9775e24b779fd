/*
 * Looks up rows by name and renders both tables as Markdown for the docs. The lookup scans in
 * order and returns the first row whose name matches, so a second row with the same name could
 * never be found. Rendering escapes bars so that each cell stays in its column.
 */
#include "devhost/script/steps.h"

namespace {

const StepRow* Find(const std::vector<StepRow>& rows, const std::string& name) {
  for (const StepRow& row : rows)
    if (name == row.name) return &row;
  return nullptr;
}

}  // namespace

const StepRow* FindAction(const std::string& verb) {
  return Find(ActionRows(), verb);
}

const StepRow* FindExpectation(const std::string& what) {
  return Find(ExpectationRows(), what);
}

namespace {

// A table cell: a bar inside it is written \|.
std::string Cell(const std::string& text) {
  std::string out;
  // A usage such as "x a|b" becomes "x a\|b" in the cell.
  for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

std::string Table(const char* heading, const std::vector<StepRow>& rows) {
  std::string out =
      std::string("| ") + heading + " | What it does |\n|---|---|\n";
  for (const StepRow& row : rows) {
    std::string does = row.does;
    // The note is added before escaping, so it is escaped with the rest of the text.
    if (row.needsWindows) does += " (needs windows: the Windows build)";
    out += "| `" + Cell(row.usage) + "` | " + Cell(does) + " |\n";
  }
  return out;
}

}  // namespace

std::string StepTablesMarkdown() {
  return Table("Step", ActionRows()) + "\n" +
         Table("Expectation", ExpectationRows());
}
