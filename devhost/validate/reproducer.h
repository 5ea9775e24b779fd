// --reproducers DIR: a session written as a session script while it runs,
// so that even a crash leaves it behind. `quaso-devhost --no-preferences
// --script FILE PLUGIN` replays it to the same failure; a session that
// kept every rule leaves no file.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

class ReproducerFile {
 public:
  ReproducerFile() = default;
  ~ReproducerFile();
  ReproducerFile(const ReproducerFile&) = delete;
  ReproducerFile& operator=(const ReproducerFile&) = delete;

  // Starts DIR/TEST-session-N.txt with a header saying how to replay it.
  // False with *error when the file cannot be written.
  bool Open(const std::string& dir, const std::string& test, long number,
            const std::string& description, const std::string& rerun,
            std::string* error);
  bool open() const { return file_ != nullptr; }
  // One step, written at once.
  void Line(const std::string& line);
  // Ends the script: each breach said, and the expectations that fail on
  // replay as the session failed; `keep` false removes the file.
  void Finish(const std::vector<std::string>& breaches, bool keep);

 private:
  FILE* file_ = nullptr;
  std::string path_;
};
