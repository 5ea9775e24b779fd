#include "devhost/formats/file_path.h"

#ifdef _WIN32
#include <windows.h>

namespace {

// The code page the narrow file functions of the C library use.
UINT FileCodePage() { return AreFileApisANSI() ? CP_ACP : CP_OEMCP; }

}  // namespace

std::filesystem::path FilePath(const std::string& name) {
  if (name.empty()) return {};
  int size = static_cast<int>(name.size());
  int units =
      MultiByteToWideChar(FileCodePage(), 0, name.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(FileCodePage(), 0, name.data(), size, wide.data(), units);
  return std::filesystem::path(wide);
}

std::string HostFileName(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  if (wide.empty()) return {};
  int units = static_cast<int>(wide.size());
  int bytes = WideCharToMultiByte(FileCodePage(), 0, wide.data(), units,
                                  nullptr, 0, nullptr, nullptr);
  std::string name(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(FileCodePage(), 0, wide.data(), units, name.data(), bytes,
                      nullptr, nullptr);
  return name;
}

#else

std::filesystem::path FilePath(const std::string& name) { return name; }

std::string HostFileName(const std::filesystem::path& path) {
  return path.string();
}

#endif
