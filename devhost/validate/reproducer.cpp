/*
 * Writes a session as a replayable script while it runs. Open creates DIR/TEST-session-N.txt with
 * a comment header and "no-launch". Line appends each step and flushes it at once, so a crash
 * still leaves the steps so far. Finish records the breaches and the expectations they imply,
 * closes the file, and deletes it unless kept. Line and Finish do nothing unless Open succeeded.
 */
#include "devhost/validate/reproducer.h"

#include <errno.h>
#include <string.h>

#include "devhost/formats/text.h"

ReproducerFile::~ReproducerFile() {
  if (file_) fclose(file_);
}

bool ReproducerFile::Open(const std::string& dir, const std::string& test,
                          long number, const std::string& description,
                          const std::string& rerun, std::string* error) {
  // One file per session number; mode "w" truncates an existing file of that name.
  path_ = dir + "/" + test + "-session-" + std::to_string(number) + ".txt";
  file_ = fopen(path_.c_str(), "w");
  if (!file_) {
    *error = "cannot write the reproducer \"" + path_ + "\" (" +
             strerror(errno) + "); check that the folder exists";
    return false;
  }
  Line("# Session " + std::to_string(number) + " of validation test " + test +
       ": " + description);
  Line("# Found by: " + rerun);
  Line("# Replay: quaso-devhost --no-preferences --script THIS-FILE PLUGIN");
  Line("no-launch");
  return true;
}

void ReproducerFile::Line(const std::string& line) {
  if (!file_) return;
  std::string one = line;
  // Line breaks become spaces, so each call stays one script line.
  for (char& c : one)
    if (c == '\n' || c == '\r') c = ' ';
  fprintf(file_, "%s\n", one.c_str());
  fflush(file_);
}

void ReproducerFile::Finish(const std::vector<std::string>& breaches,
                            bool keep) {
  if (!file_) return;
  bool balance = false;
  for (const std::string& breach : breaches) {
    Line("# found: " + breach);
    // A breach such as `unbalanced: dialog "Prefs" left open after shut-down` becomes `expect
    // no-dialog` with the quoted name. Any other unbalanced breach adds one `expect balanced`, and
    // `balance` keeps it to a single line.
    size_t open = breach.find("unbalanced: dialog \"");
    size_t left = breach.find("\" left open after shut-down");
    if (open != std::string::npos && left != std::string::npos) {
      size_t name = open + strlen("unbalanced: dialog \"");
      Line("expect no-dialog " + QuoteText(breach.substr(name, left - name)));
    } else if (breach.find("unbalanced: ") != std::string::npos && !balance) {
      Line("expect balanced");
      balance = true;
    }
  }
  // Calls into suites not held and dialogs that are gone the replay reports
  // by itself when it ends.
  fclose(file_);
  // Nulling the handle keeps the destructor from closing it again and makes later Line calls do
  // nothing.
  file_ = nullptr;
  if (!keep) remove(path_.c_str());
}
