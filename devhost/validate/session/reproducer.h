// --reproducers DIR: a session written as a session script while it runs,
// so that even a crash leaves it behind. Its header gives the command that
// replays it to the same finding; a session that showed nothing new is not
// kept.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

#include "devhost/core/finding.h"

// How a script ends: each finding said, and the expectations that fail on
// replay as the session failed.
std::vector<std::string> FoundLines(const std::vector<Finding>& findings);

class ReproducerFile {
 public:
  ReproducerFile() = default;
  ~ReproducerFile();
  ReproducerFile(const ReproducerFile&) = delete;
  ReproducerFile& operator=(const ReproducerFile&) = delete;

  // Starts the script at `path` with a header saying how the session was
  // found and how to replay it. False with *error when it cannot be written.
  bool Open(const std::string& path, const std::string& session,
            const std::string& description, const std::string& rerun,
            const std::string& replay, std::string* error);
  bool open() const { return file_ != nullptr; }
  // One step, written at once.
  void Line(const std::string& line);
  // Ends the script: the host calls the report shows, each finding said,
  // and the expectations that fail on replay as the session failed; `keep`
  // false removes the file.
  void Finish(const std::vector<Finding>& findings, bool keep,
              const std::vector<std::string>& calls);
  // Whether Finish kept it, and where it is.
  bool kept() const { return kept_; }
  const std::string& path() const { return path_; }

 private:
  FILE* file_ = nullptr;
  std::string path_;
  bool kept_ = false;
};
