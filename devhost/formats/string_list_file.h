// The string-list file: one entry a line, line 1 being entry 1. A blank
// line is an empty entry; line ends may be LF or CRLF, and a leading UTF-8
// byte order mark is dropped. Nothing else is interpreted.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// Splits text in the file's form into entries.
std::vector<std::string> ParseStringList(const std::string& text);

// Reads the entries of list `id` from the file at `path`. False, with
// *error naming the list, the file, what went wrong and what to do, and
// *entries untouched, when it cannot be read.
bool ReadStringListFile(int32_t id, const std::string& path,
                        std::vector<std::string>* entries, std::string* error);
