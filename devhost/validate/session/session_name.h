// A session's name says what the session is ("fault_sweep/once/SpAcquireSuite
// #2/-108"), so it stays the same when a test gains or loses sessions, as a
// number does not. Names are typed in a shell (--session) and become file
// names (reproducers): each part keeps only characters both take as they are.
#pragma once

#include <stdint.h>

#include <initializer_list>
#include <string>
#include <vector>

// `text` as one part of a name: a space becomes '_', any other character
// outside [A-Za-z0-9_.#-] becomes %XX, so no part holds a '/' or a
// character a shell or a file system reads otherwise.
std::string NamePart(const std::string& text);
// The parts, each made safe, joined by '/'.
std::string SessionName(std::initializer_list<std::string> parts);
// A failure code as the trace renders it, made safe: -108, STOP, %21Snf.
std::string CodePart(int32_t code);
// The name as a file name: '/' becomes '+', which no part holds.
std::string SessionFileName(const std::string& name);
// Up to `most` of `names` closest to `wanted` (fewest edits first), for a
// person who mistyped one.
std::vector<std::string> NearestNames(const std::string& wanted,
                                      const std::vector<std::string>& names,
                                      size_t most);
