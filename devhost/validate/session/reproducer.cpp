#include "devhost/validate/session/reproducer.h"

#include <errno.h>
#include <string.h>

#include "devhost/script/script.h"

ReproducerFile::~ReproducerFile() {
  if (file_) fclose(file_);
}

bool ReproducerFile::Open(const std::string& path, const std::string& session,
                          const std::string& description,
                          const std::string& rerun, const std::string& replay,
                          std::string* error) {
  path_ = path;
  // Lines end in \n alone on both builds: a line copied out of the file
  // under Wine must not carry a carriage return into the shell.
  file_ = fopen(path_.c_str(), "wb");
  if (!file_) {
    *error = "cannot write the reproducer \"" + path_ + "\" (" +
             strerror(errno) + "); check that the folder exists";
    return false;
  }
  Line("# Session " + session + ": " + description);
  Line("# Found by: " + rerun);
  Line("# Replay: " + replay);
  Line(FormatStep(BuildStep("no-launch", {})));
  return true;
}

void ReproducerFile::Line(const std::string& line) {
  if (!file_) return;
  std::string one = line;
  for (char& c : one)
    if (c == '\n' || c == '\r') c = ' ';
  fprintf(file_, "%s\n", one.c_str());
  fflush(file_);
}

std::vector<std::string> FoundLines(const std::vector<Finding>& findings) {
  std::vector<std::string> lines;
  bool balance = false;
  for (const Finding& f : findings) {
    lines.push_back(std::string("# found: ") + FindingKindName(f.kind) + ": " +
                    f.text);
    // What fails on replay as the session failed. Calls into suites not
    // held and dialogs that are gone the replay reports by itself.
    if (f.kind == FindingKind::kDialogLeftOpen) {
      lines.push_back(
          FormatStep(BuildExpectation("no-dialog", {Text(f.subject)})));
    } else if (IsImbalance(f.kind) && !balance) {
      lines.push_back(FormatStep(BuildExpectation("balanced", {})));
      balance = true;
    }
  }
  return lines;
}

void ReproducerFile::Finish(const std::vector<Finding>& findings, bool keep,
                            const std::vector<std::string>& calls) {
  if (!file_) return;
  if (!calls.empty())
    Line("# calls, with their answers and what they handed back:");
  for (const std::string& call : calls) Line("#   " + call);
  for (const std::string& line : FoundLines(findings)) Line(line);
  fclose(file_);
  file_ = nullptr;
  kept_ = keep;
  if (!keep) remove(path_.c_str());
}
