// The native plug-in's properties file: what reads, and what is refused
// with the line and what to write.
#include "devhost/formats/property_file.h"

#include <gtest/gtest.h>

namespace {

// Carriage returns, blank lines and comment lines (indented ones too) are skipped. Each remaining
// line is a key and one value separated by a space.
TEST(PropertyFile, ReadsTheThreeKeysAmongCommentsAndBlankLines) {
  PropertyFile read;
  std::string error;
  ASSERT_TRUE(ParsePropertyText(
      "# The property list of Counter.so, which carries no resources.\r\n"
      "kind SPEA\n\n  # entry below\ninterface 2\nentry CounterMain\n",
      "Counter.properties", &read, &error))
      << error;
  // The kind word is read as one packed 32-bit code.
  EXPECT_EQ(read.kind, 0x53504541u);
  EXPECT_EQ(read.interfaceVersion, 2);
  EXPECT_EQ(read.entryPoint, "CounterMain");
}

// `message` is compared whole, so any change to the wording fails.
struct Refused {
  const char* text;
  const char* message;  // the whole error, file and line first
};

// Errors on a line carry "file:line:" with lines counted from 1. A missing key has no line, so
// only the file is named. A duplicate is reported at its second line, even with a comment between.
// A missing or extra value is a wrong field count.
const Refused kRefused[] = {
    {"kind SPEA\ninterface 2\nentry Main\ncolour red\n",
     "P.properties:4: unknown key \"colour\"; a properties file holds three "
     "lines: \"kind SPEA\", \"interface N\" and \"entry NAME\" (NAME: the "
     "function the library exports)"},
    {"kind 8BFM\ninterface 2\nentry Main\n",
     "P.properties:1: kind \"8BFM\" is not a plug-in of this host; write "
     "\"kind SPEA\""},
    {"kind SPEA\ninterface 2\n",
     "P.properties: no \"entry\" line; a properties file holds three lines: "
     "\"kind SPEA\", \"interface N\" and \"entry NAME\" (NAME: the function "
     "the library exports)"},
    {"",
     "P.properties: no \"kind\" line; a properties file holds three "
     "lines: \"kind SPEA\", \"interface N\" and \"entry NAME\" (NAME: the "
     "function the library exports)"},
    {"kind SPEA\ninterface 2\nentry A\n# again\nentry B\n",
     "P.properties:5: \"entry\" is given twice; keep one line of it"},
    {"kind SPEA\ninterface two\nentry Main\n",
     "P.properties:2: interface \"two\" is not a version; write a number, "
     "e.g. \"interface 2\""},
    {"kind SPEA\ninterface 2\nentry \"Main\"\n",
     "P.properties:3: entry \"Main\" is not a function name; write the name "
     "the library exports, e.g. \"entry PluginMain\""},
    {"kind SPEA\ninterface 2\nentry Main(\n",
     "P.properties:3: entry \"Main(\" is not a function name; write the name "
     "the library exports, e.g. \"entry PluginMain\""},
    {"kind SPEA\ninterface 2\nentry\n",
     "P.properties:3: expected a key and one value; a properties file holds "
     "three lines: \"kind SPEA\", \"interface N\" and \"entry NAME\" (NAME: "
     "the function the library exports)"},
    {"kind SPEA\ninterface 2 3\nentry Main\n",
     "P.properties:2: expected a key and one value; a properties file holds "
     "three lines: \"kind SPEA\", \"interface N\" and \"entry NAME\" (NAME: "
     "the function the library exports)"},
};

class PropertyFileRefuses : public ::testing::TestWithParam<Refused> {};

// `entryPoint` is preset, and each refused file, even one with a valid entry line before its
// fault, must leave it unchanged.
TEST_P(PropertyFileRefuses, NamingTheLineAndWhatToWrite) {
  PropertyFile read;
  read.entryPoint = "untouched";
  std::string error;
  EXPECT_FALSE(
      ParsePropertyText(GetParam().text, "P.properties", &read, &error));
  EXPECT_EQ(error, GetParam().message);
  EXPECT_EQ(read.entryPoint, "untouched");
}

INSTANTIATE_TEST_SUITE_P(Faults, PropertyFileRefuses,
                         ::testing::ValuesIn(kRefused));

// Only the last name's extension is replaced, so a dot in a folder name is kept and a name without
// one gains the suffix. Backslash separators work as well as slashes.
TEST(PropertyFile, GoesBesideTheLibraryUnderItsStem) {
  EXPECT_EQ(PropertyFilePath("/b/Counter.so"), "/b/Counter.properties");
  EXPECT_EQ(PropertyFilePath("/b.d/Counter"), "/b.d/Counter.properties");
  EXPECT_EQ(PropertyFilePath("C:\\b\\Counter.aip"),
            "C:\\b\\Counter.properties");
}

}  // namespace
