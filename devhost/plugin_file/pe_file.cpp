/*
 * Parses a PE image from bytes in memory and checks each offset against the file size before
 * reading. Open reads the whole file and hands it to Parse. Parse reads the COFF and optional
 * headers, the section table, the export names and the imported DLL names, and notes where the
 * resource tree lies. Offset maps a relative virtual address to a file offset through the
 * sections, and StringAt, ReadExports, ReadImports and Resource all read through it. Each failure
 * sets error_ through Fail and returns false; a successful Parse clears error_.
 */
#include "devhost/plugin_file/pe_file.h"

#include <stdio.h>

#include <fstream>
#include <iterator>

#include "devhost/formats/file_path.h"

namespace {

// Directory entries of the optional header that the host reads.
constexpr uint32_t kExportDirectory = 0;
constexpr uint32_t kImportDirectory = 1;
constexpr uint32_t kResourceDirectory = 2;

// The IMAGE_FILE_DLL bit of the COFF characteristics.
constexpr uint16_t kFileIsDll = 0x2000;
// Optional-header magic values for PE32 and PE32+; the kind decides where the data-directory count
// sits.
constexpr uint16_t kMagicPe32 = 0x10B;
constexpr uint16_t kMagicPe32Plus = 0x20B;

// Bounds for tables read from a file that may lie about its counts.
constexpr uint32_t kMaxNames = 65536;
constexpr size_t kMaxNameLength = 4096;
// Type, name and language: the three fixed levels of the resource tree.
constexpr int kMaxResourceDepth = 3;

// Little-endian reads from a raw pointer; callers check the bounds first.
uint16_t Word(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

uint32_t Long(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

// Upper-cases ASCII only, so results do not depend on the C locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

}  // namespace

// Path "a.aip" with why "is cut short" gives `"a.aip" is cut short`; with no path the message is
// `the image is cut short`.
bool PeFile::Fail(const std::string& why) {
  error_ = (path_.empty() ? std::string("the image") : "\"" + path_ + "\"") +
           " " + why;
  return false;
}

bool PeFile::Open(const std::string& path) {
  // Set before reading, so that a read failure names the file.
  path_ = path;
  std::ifstream in(FilePath(path), std::ios::binary);
  if (!in) return Fail("cannot be read: no such file, or no permission");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  // bad() separates a read error from the normal end of file, which sets only eof and fail.
  if (in.bad()) return Fail("could not be read to its end");
  return Parse(std::move(bytes));
}

// Every parsed table is reset first, so nothing from an earlier image survives a new parse.
bool PeFile::Parse(std::vector<uint8_t> bytes) {
  bytes_ = std::move(bytes);
  sections_.clear();
  exports_.clear();
  imports_.clear();
  resourceRva_ = resourceSize_ = 0;
  const size_t size = bytes_.size();
  const uint8_t* data = bytes_.data();
  // 0x40 bytes cover the DOS header up to e_lfanew at 0x3C.
  if (size < 0x40 || data[0] != 'M' || data[1] != 'Z')
    return Fail("is not a Windows DLL: it does not start with \"MZ\"");
  uint32_t pe = Long(data + 0x3C);
  // Checking `pe > size` first keeps `size - pe` from wrapping. The 24 bytes are the four-byte
  // "PE\0\0" signature and the 20-byte COFF header.
  if (pe > size || size - pe < 24 || Long(data + pe) != 0x00004550)
    return Fail("is not a Windows DLL: no PE header where \"MZ\" points");
  // COFF fields: machine at 0, section count at 2, optional-header size at 16, characteristics at
  // 18.
  const uint8_t* coff = data + pe + 4;
  machine_ = Word(coff);
  uint16_t sectionCount = Word(coff + 2);
  uint16_t optionalSize = Word(coff + 16);
  isDll_ = (Word(coff + 18) & kFileIsDll) != 0;
  size_t optional = pe + 24;
  // optional ≤ size holds here because pe + 24 ≤ size; the two magic bytes are the minimum.
  if (size - optional < optionalSize || optionalSize < 2)
    return Fail("is cut short in its optional header");
  uint16_t magic = Word(data + optional);
  if (magic != kMagicPe32 && magic != kMagicPe32Plus)
    return Fail("has an unknown optional-header kind");
  is64_ = magic == kMagicPe32Plus;
  // PE32+ widens ImageBase and the stack and heap sizes to 8 bytes and drops BaseOfData, which
  // moves the directory count from 92 to 108.
  const uint32_t countAt = is64_ ? 108 : 92;
  if (optionalSize < countAt + 4)
    return Fail("is cut short in its optional header");
  uint32_t directoryCount = Long(data + optional + countAt);
  // Entries are 8 bytes each (RVA, then size), following the count. An index past the count or
  // past the declared optional header reads as absent, both zero.
  auto directory = [&](uint32_t index, uint32_t* rva, uint32_t* length) {
    uint32_t at = countAt + 4 + index * 8;
    if (index >= directoryCount || at + 8 > optionalSize) {
      *rva = *length = 0;
      return;
    }
    *rva = Long(data + optional + at);
    *length = Long(data + optional + at + 4);
  };

  size_t table = optional + optionalSize;
  // Dividing avoids overflow in the check; each section header is 40 bytes.
  if ((size - table) / 40 < sectionCount)
    return Fail("is cut short in its section table");
  for (uint16_t i = 0; i < sectionCount; ++i) {
    const uint8_t* at = data + table + i * 40;
    // Takes VirtualAddress (12), VirtualSize (8), SizeOfRawData (16) and PointerToRawData (20), in
    // that order.
    sections_.push_back(
        {Long(at + 12), Long(at + 8), Long(at + 16), Long(at + 20)});
  }

  uint32_t rva = 0, length = 0;
  directory(kExportDirectory, &rva, &length);
  // A zero RVA means the directory is absent and is skipped; a bad table fails the whole parse.
  // The resource directory is only located here and is read later by Resource.
  if (rva && !ReadExports(rva, length)) return false;
  directory(kImportDirectory, &rva, &length);
  if (rva && !ReadImports(rva, length)) return false;
  directory(kResourceDirectory, &resourceRva_, &resourceSize_);
  error_.clear();
  return true;
}

// Takes the first section whose raw data holds all of [rva, rva + length). A section at RVA 0x1000
// with raw data at 0x400 maps RVA 0x1234 to offset 0x634. 64-bit sums keep `into + length` from
// wrapping.
bool PeFile::Offset(uint32_t rva, uint32_t length, size_t* offset) const {
  for (const Section& s : sections_) {
    if (rva < s.rva) continue;
    uint64_t into = rva - s.rva;
    // Beyond the raw data a section is zero-filled memory, not file bytes.
    if (into + length > s.rawSize) continue;
    uint64_t at = static_cast<uint64_t>(s.rawOffset) + into;
    // A matching section whose raw data runs past the file's end fails at once, without trying
    // later sections.
    if (at + length > bytes_.size()) return false;
    *offset = static_cast<size_t>(at);
    return true;
  }
  return false;
}

// Succeeds only when a zero byte ends the string within `limit` bytes and inside the file.
bool PeFile::StringAt(uint32_t rva, size_t limit, std::string* out) const {
  size_t at = 0;
  if (!Offset(rva, 1, &at)) return false;
  size_t end = at;
  while (end < bytes_.size() && end - at < limit && bytes_[end] != 0) ++end;
  if (end == bytes_.size() || bytes_[end] != 0) return false;
  out->assign(reinterpret_cast<const char*>(bytes_.data() + at), end - at);
  return true;
}

// The 40-byte export directory holds its counts at 20 and 24 and its table RVAs at 28, 32 and 36.
// Each name's ordinal-table entry is an index into the function table, not a biased ordinal.
bool PeFile::ReadExports(uint32_t rva, uint32_t) {
  size_t at = 0;
  if (!Offset(rva, 40, &at))
    return Fail("has an export table outside the file's sections");
  const uint8_t* dir = bytes_.data() + at;
  uint32_t functionCount = Long(dir + 20), nameCount = Long(dir + 24);
  uint32_t functions = Long(dir + 28), names = Long(dir + 32),
           ordinals = Long(dir + 36);
  // Capping both counts at 65536 also keeps `count * 4` within 32 bits.
  if (nameCount > kMaxNames || functionCount > kMaxNames)
    return Fail("claims more exports than any DLL has");
  size_t nameTable = 0, ordinalTable = 0, functionTable = 0;
  // With no names nothing else is read, so a DLL that exports only by ordinal gives an empty list.
  if (nameCount && (!Offset(names, nameCount * 4, &nameTable) ||
                    !Offset(ordinals, nameCount * 2, &ordinalTable) ||
                    !Offset(functions, functionCount * 4, &functionTable)))
    return Fail("has export tables outside the file's sections");
  for (uint32_t i = 0; i < nameCount; ++i) {
    PeExport entry;
    if (!StringAt(Long(bytes_.data() + nameTable + i * 4), kMaxNameLength,
                  &entry.name))
      return Fail("has an export name outside the file's sections");
    uint16_t index = Word(bytes_.data() + ordinalTable + i * 2);
    if (index >= functionCount)
      return Fail("exports \"" + entry.name + "\" with a bad ordinal");
    entry.rva = Long(bytes_.data() + functionTable + index * 4);
    exports_.push_back(entry);
  }
  return true;
}

// Import descriptors are 20 bytes each, with the DLL name's RVA at 12, and the table ends with an
// all-zero descriptor. After kMaxNames descriptors with no end, the table counts as endless.
bool PeFile::ReadImports(uint32_t rva, uint32_t) {
  for (uint32_t i = 0; i < kMaxNames; ++i) {
    size_t at = 0;
    if (!Offset(rva + i * 20, 20, &at))
      return Fail("has an import table outside the file's sections");
    const uint8_t* entry = bytes_.data() + at;
    bool last = true;
    for (int b = 0; b < 20; ++b) last = last && entry[b] == 0;
    if (last) return true;
    std::string name;
    if (!StringAt(Long(entry + 12), kMaxNameLength, &name))
      return Fail("has an imported DLL name outside the file's sections");
    imports_.push_back(name);
  }
  return Fail("has an import table without an end");
}

// A linear, case-sensitive search over the export names.
bool PeFile::Exports(const std::string& name) const {
  for (const PeExport& e : exports_)
    if (e.name == name) return true;
  return false;
}

// Matches only the type level, by string name with ASCII case ignored. It takes the first entry at
// the name and language levels, and the leaf data entry gives the RVA and size copied into `out`.
bool PeFile::Resource(const std::string& type,
                      std::vector<uint8_t>* out) const {
  size_t root = 0;
  if (!resourceRva_ || !Offset(resourceRva_, 16, &root)) return false;
  const uint8_t* base = bytes_.data();
  // Resource directory offsets count from the root of the section's tree.
  auto within = [&](uint32_t offset, uint32_t length) {
    // Written as a subtraction so that `offset + length` cannot overflow.
    return offset < resourceSize_ && resourceSize_ - offset >= length &&
           root + offset + length <= bytes_.size();
  };
  auto nameMatches = [&](uint32_t offset) {
    if (!within(offset, 2)) return false;
    uint16_t length = Word(base + root + offset);
    // Stored names are UTF-16 with a length prefix and no terminator. Any unit above 0x7F fails,
    // since `type` is compared byte by byte.
    if (length != type.size() || !within(offset + 2, length * 2u)) return false;
    for (uint16_t i = 0; i < length; ++i) {
      uint16_t unit = Word(base + root + offset + 2 + i * 2);
      if (unit > 0x7F || Upper(static_cast<char>(unit)) != Upper(type[i]))
        return false;
    }
    return true;
  };
  uint32_t dir = 0;
  for (int depth = 0; depth < kMaxResourceDepth; ++depth) {
    if (!within(dir, 16)) return false;
    const uint8_t* header = base + root + dir;
    // Named entries come first, then ID entries; the loop walks both.
    uint32_t count = Word(header + 12) + Word(header + 14);
    uint32_t chosen = 0;
    bool found = false;
    for (uint32_t i = 0; i < count && !found; ++i) {
      if (!within(dir + 16 + i * 8, 8)) return false;
      const uint8_t* entry = header + 16 + i * 8;
      uint32_t name = Long(entry);
      // Level 0 is the type, which must match; below it any name and any
      // language will do, the first one as Windows' own lookup finds it.
      found = depth > 0 ||
              ((name & 0x80000000u) && nameMatches(name & 0x7FFFFFFFu));
      chosen = Long(entry + 4);
    }
    if (!found) return false;
    bool subdirectory = (chosen & 0x80000000u) != 0;
    // The first two levels must point to subdirectories (high bit set). The last must point to a
    // 16-byte data entry with its RVA at 0 and its size at 4.
    if (depth < kMaxResourceDepth - 1) {
      if (!subdirectory) return false;
      dir = chosen & 0x7FFFFFFFu;
      continue;
    }
    if (subdirectory || !within(chosen, 16)) return false;
    uint32_t dataRva = Long(base + root + chosen);
    uint32_t dataSize = Long(base + root + chosen + 4);
    size_t at = 0;
    // The data's RVA is mapped through the sections like any other RVA, not relative to the
    // resource root.
    if (!Offset(dataRva, dataSize, &at)) return false;
    out->assign(base + at, base + at + dataSize);
    return true;
  }
  return false;
}

// Values other than the two known machines print as hex: 0x1234 gives "machine 0x1234".
std::string PeFile::MachineName(uint16_t machine) {
  if (machine == kPeMachineI386) return "x86 (32-bit)";
  if (machine == kPeMachineAmd64) return "x64 (64-bit)";
  char text[32];
  snprintf(text, sizeof text, "machine 0x%04X", machine);
  return text;
}
