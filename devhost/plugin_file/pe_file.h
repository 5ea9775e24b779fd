// Reads a Windows PE file from its bytes, on any platform: what kind of
// image it is, what it exports and imports, and its resources. The host
// uses it to tell a person precisely why a file is not a loadable plug-in
// before Windows' own loader gives a bare error code.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

inline constexpr uint16_t kPeMachineI386 = 0x014C;
inline constexpr uint16_t kPeMachineAmd64 = 0x8664;

struct PeExport {
  std::string name;
  uint32_t rva = 0;  // where the function lies in the loaded image
};

class PeFile {
 public:
  // Reads and parses the file at `path`. On failure returns false and
  // error() names the file and what is wrong with it.
  bool Open(const std::string& path);
  // Parses `bytes` as a PE image (takes them over). Never reads outside
  // them; a file that lies about its sizes fails with a reason.
  bool Parse(std::vector<uint8_t> bytes);

  const std::string& error() const { return error_; }
  uint16_t machine() const { return machine_; }
  bool isDll() const { return isDll_; }
  // PE32+ (64-bit) optional header rather than PE32.
  bool is64() const { return is64_; }
  // Named exports, in the order of the export table.
  const std::vector<PeExport>& exports() const { return exports_; }
  // Names of the DLLs the image imports from, as written in the file.
  const std::vector<std::string>& imports() const { return imports_; }
  bool Exports(const std::string& name) const;

  // The data of the first resource of type `type` (a string type such as
  // "PIPL", compared without regard to case as Windows does), first name,
  // first language. False when there is none or it lies outside the file.
  bool Resource(const std::string& type, std::vector<uint8_t>* data) const;

  // A name for a machine code: "x86 (32-bit)", "x64 (64-bit)", or the code.
  static std::string MachineName(uint16_t machine);

 private:
  bool Fail(const std::string& why);
  // File offset of `size` bytes at `rva`, or false when they are not all
  // within one section's data in the file.
  bool Offset(uint32_t rva, uint32_t size, size_t* offset) const;
  // The terminated string at `rva`, at most `limit` bytes.
  bool StringAt(uint32_t rva, size_t limit, std::string* out) const;
  bool ReadExports(uint32_t rva, uint32_t size);
  bool ReadImports(uint32_t rva, uint32_t size);

  struct Section {
    uint32_t rva, virtualSize, rawSize, rawOffset;
  };

  std::vector<uint8_t> bytes_;
  std::vector<Section> sections_;
  std::string path_;
  std::string error_;
  uint16_t machine_ = 0;
  bool isDll_ = false;
  bool is64_ = false;
  uint32_t resourceRva_ = 0, resourceSize_ = 0;
  std::vector<PeExport> exports_;
  std::vector<std::string> imports_;
};
