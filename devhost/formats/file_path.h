// File names as the host's strings hold them. The host keeps a name in a
// narrow string in the encoding the C library's file functions take (on
// Windows the ANSI code page, as the command line gives it), but
// std::filesystem reads a narrow string otherwise there: every name goes
// through here on its way to std::filesystem, so both reach the same file.
#pragma once

#include <filesystem>
#include <string>

// The file system's name for a file name the host holds.
std::filesystem::path FilePath(const std::string& name);

// The host's string for a name the file system gives; on Windows a
// character the code page lacks comes out as '?'.
std::string HostFileName(const std::filesystem::path& path);
