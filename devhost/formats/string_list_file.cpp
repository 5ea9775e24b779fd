/*
 * Reads a string-list file whole into memory, then splits it into one entry a line. A failed open
 * or read becomes a message naming the list, the path and the system error, and the caller's
 * entries are left as they were.
 */
#include "devhost/formats/string_list_file.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <sstream>

#include "devhost/formats/file_path.h"
#include "devhost/formats/text.h"

namespace {

std::string CannotRead(int32_t id, const std::string& path, int error) {
  return "cannot read string list " + std::to_string(id) + " from \"" + path +
         "\": " + strerror(error) +
         "; give the path of a plain text file with one entry a line "
         "(docs/file-formats.md, \"Message lists\")";
}

}  // namespace

bool ReadStringListFile(int32_t id, const std::string& path,
                        std::vector<std::string>* entries, std::string* error) {
  FILE* file = OpenFile(path, "rb");
  if (!file) {
    *error = CannotRead(id, path, errno);
    return false;
  }
  std::string text;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
    text.append(chunk, got);
  // A directory opens on some systems and fails only when read.
  int failure = ferror(file) ? (errno ? errno : EIO) : 0;
  fclose(file);
  if (failure) {
    *error = CannotRead(id, path, failure);
    return false;
  }
  *entries = ParseStringList(text);
  return true;
}

std::vector<std::string> ParseStringList(const std::string& text) {
  std::vector<std::string> entries;
  std::istringstream lines(text);
  // A leading UTF-8 byte order mark is skipped by starting the stream after its three bytes;
  // shorter text compares unequal and is read from its start.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) lines.seekg(3);
  std::string line;
  while (ReadTextLine(lines, &line)) entries.push_back(std::move(line));
  return entries;
}
