// File names as the host's strings hold them. The host keeps a name in a
// narrow string: by default in the encoding the C library's file functions
// take (on Windows the ANSI code page, as a narrow command line gives it);
// once UseUtf8FileNames ran, in UTF-8, so a name the code page cannot hold
// survives. Every name goes through here on its way to the file system.
#pragma once

#include <stdio.h>

#include <filesystem>
#include <string>

// The file system's name for a file name the host holds.
std::filesystem::path FilePath(const std::string& name);

// The host's string for a name the file system gives; in the ANSI code page
// a character it lacks comes out as '?'.
std::string HostFileName(const std::filesystem::path& path);

// `name` from the current folder: a command printed for a person runs from
// any folder. Unchanged when the folder cannot be told.
std::string AbsoluteFileName(const std::string& name);

// From now on the host's strings hold names in UTF-8 (Windows; elsewhere
// they are the file system's bytes already). For a program that read its
// command line as UTF-16.
void UseUtf8FileNames();

// fopen for a name the host holds.
FILE* OpenFile(const std::string& name, const char* mode);

// Reads the whole file a name the host holds names into *text; false when
// it cannot be opened.
bool ReadWholeFile(const std::string& name, std::string* text);
