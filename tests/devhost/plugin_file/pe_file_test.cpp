// Reading a PE image: what a well-formed DLL yields, and a clear refusal,
// never a read outside the bytes, for each way a file can be damaged.
#include "devhost/plugin_file/pe_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Layout of the fixture: headers, then one section at file offset 0x200
// mapped at 0x1000 holding the export, import and resource tables.
constexpr uint32_t kPe = 0x40;
// The 4-byte PE signature and the 20-byte COFF file header come first, so the optional header
// starts at 0x58.
constexpr uint32_t kOptional = kPe + 24;
constexpr uint32_t kRaw = 0x200;
// The section's bytes sit at file offset 0x200 and load at RVA 0x1000, so RVA x is read from file
// offset x - 0x1000 + 0x200; the export name at RVA 0x1050, for example, is read from 0x250.
constexpr uint32_t kRva = 0x1000;
constexpr uint32_t kExports = 0x000, kImports = 0x060, kResources = 0x100;
constexpr uint32_t kPayload = 0x1C0;

// Writes over bytes already there and never grows the buffer, so `at` plus the width must lie
// within `b`.
void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8;
}

void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = v >> (8 * i) & 0xFF;
}

// Writes no terminator; the zero-filled image supplies one wherever the byte after the text is
// left alone.
void PutText(Bytes& b, size_t at, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) b[at + i] = text[i];
}

// The section table follows the optional header, which is 224 bytes in PE32 and 240 in PE32+,
// giving offset 0x138 or 0x148.
uint32_t SectionTable(bool wide) { return kOptional + (wide ? 240 : 224); }

// A 32-bit DLL exporting "PluginMain", importing from KERNEL32.dll and
// holding one "PIPL" resource of six bytes; `wide` makes it PE32+.
Bytes Image(bool wide = false) {
  // The headers take the first 0x200 bytes and the one section the rest, so the section ends
  // exactly at the end of the file; unwritten bytes stay zero.
  Bytes b(kRaw + 0x200, 0);
  b[0] = 'M';
  b[1] = 'Z';
  Put32(b, 0x3C, kPe);
  PutText(b, kPe, std::string("PE\0\0", 4));
  Put16(b, kPe + 4, wide ? 0x8664 : 0x014C);
  Put16(b, kPe + 6, 1);
  Put16(b, kPe + 20, wide ? 240 : 224);
  Put16(b, kPe + 22, 0x2102);
  Put16(b, kOptional, wide ? 0x20B : 0x10B);
  // Data directories begin 96 bytes into a PE32 optional header and 112 into PE32+, and the count
  // of directories is the 32-bit word just before them.
  uint32_t dirs = kOptional + (wide ? 112 : 96);
  Put32(b, dirs - 4, 16);
  Put32(b, dirs + 0, kRva + kExports);
  Put32(b, dirs + 4, 40);
  Put32(b, dirs + 8, kRva + kImports);
  Put32(b, dirs + 12, 40);
  Put32(b, dirs + 16, kRva + kResources);
  Put32(b, dirs + 20, 0xA0);
  uint32_t section = SectionTable(wide);
  PutText(b, section, ".data");
  Put32(b, section + 8, 0x200);
  Put32(b, section + 12, kRva);
  Put32(b, section + 16, 0x200);
  Put32(b, section + 20, kRaw);

  const uint32_t s = kRaw;  // file offset of the section
  // Export directory: one function and one name, then the RVAs of the function, name and ordinal
  // arrays at section offsets 0x40, 0x44 and 0x48; the ordinal at 0x48 stays zero, tying the one
  // name to the first function.
  Put32(b, s + kExports + 20, 1);
  Put32(b, s + kExports + 24, 1);
  Put32(b, s + kExports + 28, kRva + 0x40);
  Put32(b, s + kExports + 32, kRva + 0x44);
  Put32(b, s + kExports + 36, kRva + 0x48);
  Put32(b, s + 0x40, 0x2000);
  Put32(b, s + 0x44, kRva + 0x50);
  PutText(b, s + 0x50, "PluginMain");
  // Only the first import descriptor gets a name; the zeroed descriptor after it, at 0x74, ends
  // the list.
  Put32(b, s + kImports + 12, kRva + 0xA0);
  PutText(b, s + 0xA0, "KERNEL32.dll");

  const uint32_t r = s + kResources;  // type, name, language, data entry
  // Root level has one named entry, the type; with the high bit set, its name offset points at the
  // length-prefixed name at 0x80 and its data offset at the next level, 0x18.
  Put16(b, r + 12, 1);
  Put32(b, r + 16, 0x80000000u | 0x80);
  Put32(b, r + 20, 0x80000000u | 0x18);
  Put16(b, r + 0x18 + 14, 1);
  Put32(b, r + 0x18 + 16, 16000);
  Put32(b, r + 0x18 + 20, 0x80000000u | 0x30);
  // Language level: its one entry's offset lacks the high bit, so it points at the data entry at
  // 0x48 rather than another directory.
  Put16(b, r + 0x30 + 14, 1);
  Put32(b, r + 0x30 + 16, 0x409);
  Put32(b, r + 0x30 + 20, 0x48);
  Put32(b, r + 0x48, kRva + kPayload);
  Put32(b, r + 0x48 + 4, 6);
  Put16(b, r + 0x80, 4);
  for (int i = 0; i < 4; ++i) Put16(b, r + 0x82 + 2 * i, "PIPL"[i]);
  PutText(b, s + kPayload, "abcdef");
  return b;
}

TEST(PeFile, ReadsAWellFormedDll) {
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "PE32+" : "PE32");
    PeFile pe;
    ASSERT_TRUE(pe.Parse(Image(wide))) << pe.error();
    EXPECT_EQ(pe.machine(), wide ? kPeMachineAmd64 : kPeMachineI386);
    EXPECT_EQ(pe.is64(), wide);
    EXPECT_TRUE(pe.isDll());
    ASSERT_EQ(pe.exports().size(), 1u);
    EXPECT_EQ(pe.exports()[0].name, "PluginMain");
    EXPECT_EQ(pe.exports()[0].rva, 0x2000u);
    EXPECT_TRUE(pe.Exports("PluginMain"));
    EXPECT_FALSE(pe.Exports("PluginMai"));
    EXPECT_EQ(pe.imports(), std::vector<std::string>{"KERNEL32.dll"});
    Bytes data;
    // The type name matches whatever its case, but a prefix or a longer name does not.
    ASSERT_TRUE(pe.Resource("pipl", &data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "abcdef");
    EXPECT_FALSE(pe.Resource("PIP", &data));
    EXPECT_FALSE(pe.Resource("PIPLX", &data));
  }
}

struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
  const char* reason;  // part of the error; empty when parsing succeeds
};

TEST(PeFile, RefusesDamagedImagesWithAReason) {
  const uint32_t s = kRaw;
  const Damage cases[] = {
      {"empty file", [](Bytes& b) { b.clear(); }, "does not start with \"MZ\""},
      {"text file", [](Bytes& b) { b[0] = '#'; }, "does not start with \"MZ\""},
      {"PE offset past the end", [](Bytes& b) { Put32(b, 0x3C, 0xFFFFFFF0u); },
       "no PE header"},
      {"PE signature missing", [](Bytes& b) { b[kPe] = 'X'; }, "no PE header"},
      {"cut inside the optional header",
       [](Bytes& b) { b.resize(kOptional + 50); }, "optional header"},
      {"unknown optional header", [](Bytes& b) { Put16(b, kOptional, 0x107); },
       "unknown optional-header kind"},
      {"section count beyond the file",
       [](Bytes& b) { Put16(b, kPe + 6, 0xFFFF); }, "section table"},
      {"export table outside every section",
       [](Bytes& b) { Put32(b, kOptional + 96, 0x90000); }, "export table"},
      {"export names outside the section",
       [=](Bytes& b) { Put32(b, s + kExports + 32, kRva + 0x1FE); },
       "export tables"},
      {"export count absurd",
       [=](Bytes& b) { Put32(b, s + kExports + 24, 0x7FFFFFFF); },
       "more exports"},
      {"export ordinal past the functions",
       [=](Bytes& b) { Put16(b, s + 0x48, 5); }, "bad ordinal"},
      {"export name without an end",
       [=](Bytes& b) {
         // The name starts six bytes before the end of the section and the file, and its six
         // letters fill them, leaving no terminator within the bytes.
         Put32(b, s + 0x44, kRva + 0x1FA);
         PutText(b, s + 0x1FA, "ABCDEF");
       },
       "export name"},
      {"imported DLL name outside the file",
       [=](Bytes& b) { Put32(b, s + kImports + 12, 0x70000); },
       "imported DLL name"},
      {"import table runs off the section",
       [=](Bytes& b) {
         // Names every 20-byte descriptor from 0x60 to the section's end, so no zeroed descriptor
         // ends the list inside the section; each name points at "PluginMain", which reads well on
         // its own.
         for (uint32_t at = s + kImports; at + 20 <= s + 0x200; at += 20)
           Put32(b, at + 12, kRva + 0x50);
       },
       "import table"},
      {"section data past the end of the file",
       [](Bytes& b) { b.resize(kRaw + 0x20); }, "export table"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    Bytes bytes = Image();
    d.apply(bytes);
    PeFile pe;
    ASSERT_FALSE(pe.Parse(bytes));
    EXPECT_NE(pe.error().find(d.reason), std::string::npos) << pe.error();
  }
}

TEST(PeFile, DamagedResourceTreesYieldNoResource) {
  const uint32_t r = kRaw + kResources;
  // In order: the type's next-level offset far past the tree; the type name moved to 0x9F, at the
  // edge of the 0xA0-byte directory; a name length of 0x7FFF characters; the language entry made a
  // directory pointing back at its own level; a data size of 0x10000, larger than the file; and a
  // name level with no entries.
  const std::function<void(Bytes&)> damage[] = {
      [=](Bytes& b) { Put32(b, r + 20, 0x80000000u | 0x9000); },
      [=](Bytes& b) { Put32(b, r + 16, 0x80000000u | 0x9F); },
      [=](Bytes& b) { Put16(b, r + 0x80, 0x7FFF); },
      [=](Bytes& b) { Put32(b, r + 0x30 + 20, 0x80000000u | 0x30); },
      [=](Bytes& b) { Put32(b, r + 0x48 + 4, 0x10000); },
      [=](Bytes& b) { Put16(b, r + 0x18 + 14, 0); },
  };
  for (size_t i = 0; i < std::size(damage); ++i) {
    SCOPED_TRACE("damage " + std::to_string(i));
    Bytes bytes = Image();
    damage[i](bytes);
    PeFile pe;
    ASSERT_TRUE(pe.Parse(bytes)) << pe.error();
    Bytes data;
    EXPECT_FALSE(pe.Resource("PIPL", &data));
  }
}

TEST(PeFile, NamesAMissingFile) {
  PeFile pe;
  EXPECT_FALSE(pe.Open("/no/such/dir/plugin.aip"));
  EXPECT_EQ(pe.error(),
            "\"/no/such/dir/plugin.aip\" cannot be read: no such file, or no "
            "permission");
}

}  // namespace
