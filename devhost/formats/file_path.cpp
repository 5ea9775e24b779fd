/*
 * Converts between the host's narrow file names and the file system's paths, and builds opening
 * and reading files on that conversion. On Windows the narrow side is UTF-8 once UseUtf8FileNames
 * has run, and otherwise whichever code page the file APIs use at the moment of the call.
 * Elsewhere names pass through unchanged. OpenFile, ReadWholeFile and AbsoluteFileName all reach
 * the file system through FilePath.
 */
#include "devhost/formats/file_path.h"

#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>

namespace {

// Process-wide and never reset, so names converted before and after the switch use different code
// pages.
bool gUtf8 = false;

// The code page the host's narrow names are in.
UINT NameCodePage() {
  if (gUtf8) return CP_UTF8;
  return AreFileApisANSI() ? CP_ACP : CP_OEMCP;
}

}  // namespace

void UseUtf8FileNames() { gUtf8 = true; }

std::filesystem::path FilePath(const std::string& name) {
  if (name.empty()) return {};
  int size = static_cast<int>(name.size());
  // The first call, given a null buffer, only counts the output units and the second fills them.
  // Passing the length rather than -1 keeps any terminator out of the result.
  int units =
      MultiByteToWideChar(NameCodePage(), 0, name.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(NameCodePage(), 0, name.data(), size, wide.data(), units);
  return std::filesystem::path(wide);
}

std::string HostFileName(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  if (wide.empty()) return {};
  int units = static_cast<int>(wide.size());
  int bytes = WideCharToMultiByte(NameCodePage(), 0, wide.data(), units,
                                  nullptr, 0, nullptr, nullptr);
  std::string name(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(NameCodePage(), 0, wide.data(), units, name.data(), bytes,
                      nullptr, nullptr);
  return name;
}

FILE* OpenFile(const std::string& name, const char* mode) {
  // Widens the mode byte by byte, which holds for the ASCII letters that fopen modes use.
  std::wstring wideMode(mode, mode + strlen(mode));
  return _wfopen(FilePath(name).c_str(), wideMode.c_str());
}

#else

void UseUtf8FileNames() {}

std::filesystem::path FilePath(const std::string& name) { return name; }

std::string HostFileName(const std::filesystem::path& path) {
  return path.string();
}

FILE* OpenFile(const std::string& name, const char* mode) {
  return fopen(name.c_str(), mode);
}

#endif

bool ReadWholeFile(const std::string& name, std::string* text) {
  std::ifstream in(FilePath(name), std::ios::binary);
  if (!in) return false;
  std::ostringstream contents;
  contents << in.rdbuf();
  *text = contents.str();
  return true;
}

std::string AbsoluteFileName(const std::string& name) {
  if (name.empty()) return name;
  std::error_code error;
  std::filesystem::path absolute =
      std::filesystem::absolute(FilePath(name), error);
  // lexically_normal resolves "." and ".." as text, so "a/./b/../c" taken from /x becomes /x/a/c.
  // When absolute fails, the name comes back as it was given.
  return error ? name : HostFileName(absolute.lexically_normal());
}
