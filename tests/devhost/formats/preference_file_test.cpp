// The development host's preference store and application contexts: what
// the suites promise, and the file that keeps the store between runs.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "devhost/formats/file_path.h"
#include "host/names.h"

namespace {

// The extremes of a signed 32-bit value, stored below as integers and as both coordinates of a
// point, so any clipping or sign loss in the store or the file shows.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Calls the suites as a plug-in holding them would.
class HostSuites : public ::testing::Test {
 protected:
  // Acquires both suites the way a plug-in would before calling them. An ASSERT failure here ends
  // SetUp, and gtest then skips the test body.
  void SetUp() override {
    const void* table = nullptr;
    for (const char* name : {kAiPreferenceSuite, kAiContextSuite}) {
      // Comparing `name` with `kAiPreferenceSuite` compares pointers. That works because the loop
      // iterates over those very constants.
      int32_t version = name == kAiPreferenceSuite ? kAiPreferenceSuiteVersion
                                                   : kAiContextSuiteVersion;
      ASSERT_EQ(host.AcquireSuite(name, version, &table), 0);
    }
  }
  // Releases what SetUp acquired so the host's hold counts end balanced. The results are not
  // checked.
  void TearDown() override {
    host.ReleaseSuite(kAiPreferenceSuite, kAiPreferenceSuiteVersion);
    host.ReleaseSuite(kAiContextSuite, kAiContextSuiteVersion);
  }
  DevHost host;
  // The tests call the host's own suite tables directly. The table pointer that SetUp got back is
  // not kept.
  const AiPreferenceSuite& prefs = kDevHostPreferenceSuite;
  const AiContextSuite& contexts = kDevHostContextSuite;
};

// The parameter is the length of the stored string.
class StringRead : public HostSuites,
                   public ::testing::WithParamInterface<size_t> {};

// Filling all 128 bytes with '#' exposes any write past the 64-byte limit. For example, length 200
// gives 63 's' and a terminator at index 63, leaving bytes 64 to 127 untouched. Length 0 writes
// only the terminator at index 0.
TEST_P(StringRead, WritesAtMost64BytesWithTheTerminator) {
  size_t length = GetParam();
  std::string stored(length, 's');
  host.preferences.PutString("P", "K", stored);
  char buffer[128];
  memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(prefs.AiGetStringPref("P", "K", buffer), 0);
  EXPECT_EQ(std::string(buffer), stored.substr(0, 63));
  for (size_t i = 64; i < sizeof buffer; ++i)
    ASSERT_EQ(buffer[i], '#') << "byte " << i << " was written";
}

// 63 is the longest string that fits whole, and 64 is the first that is cut.
INSTANTIATE_TEST_SUITE_P(Lengths, StringRead,
                         ::testing::Values(0u, 10u, 63u, 64u, 200u));

// A read of a key holding nothing, or something of another type, leaves
// the caller's value as it was.
struct AbsentCase {
  // Used to print the case and, through the generator below, as the test name.
  const char* name;
  // When true, each key holds a value of a type other than the one read.
  bool storeOtherType;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const AbsentCase& c, std::ostream* out) { *out << c.name; }

class AbsentRead : public HostSuites,
                   public ::testing::WithParamInterface<AbsentCase> {};

// Each read must return nonzero and leave its output exactly as the caller set it.
TEST_P(AbsentRead, LeavesTheValueUntouched) {
  if (GetParam().storeOtherType) {
    host.preferences.PutBoolean("P", "integer", true);
    host.preferences.PutInteger("P", "string", 5);
    host.preferences.PutString("P", "point", "1 2");
  }
  // Start values differ from anything stored, so an overwrite cannot go unnoticed.
  int32_t integer = 7168;
  char text[64] = "default";
  HostPoint point = {-3, 9};
  EXPECT_NE(prefs.AiGetIntegerPref("P", "integer", &integer), 0);
  EXPECT_NE(prefs.AiGetStringPref("P", "string", text), 0);
  EXPECT_NE(prefs.AiGetPointPref("P", "point", &point), 0);
  EXPECT_EQ(integer, 7168);
  EXPECT_STREQ(text, "default");
  EXPECT_EQ(point.h, -3);
  EXPECT_EQ(point.v, 9);
}

// The generator names each instance after its case. Names must stay unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Keys, AbsentRead,
                         ::testing::Values(AbsentCase{"nothing_stored", false},
                                           AbsentCase{"other_type", true}),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// The same key under two prefixes must stay two values. The boolean is put as 256, whose low byte
// is zero, and must still come back true.
TEST_F(HostSuites, ValuesComeBackAsPutUnderPrefixAndKey) {
  HostPoint corner = {kMin, kMax};
  EXPECT_EQ(prefs.AiPutIntegerPref("A", "k", -5), 0);
  EXPECT_EQ(prefs.AiPutIntegerPref("B", "k", 6), 0);
  EXPECT_EQ(prefs.AiPutPointPref("A", "p", &corner), 0);
  EXPECT_EQ(prefs.AiPutStringPref("A", "s", "text"), 0);
  EXPECT_EQ(prefs.AiPutBooleanPref("A", "b", 256), 0);
  // The get results are not checked here; the values read are.
  int32_t a = 0, b = 0;
  HostPoint point{};
  char text[64] = "";
  prefs.AiGetIntegerPref("A", "k", &a);
  prefs.AiGetIntegerPref("B", "k", &b);
  prefs.AiGetPointPref("A", "p", &point);
  prefs.AiGetStringPref("A", "s", text);
  EXPECT_EQ(a, -5);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(point.h, kMin);
  EXPECT_EQ(point.v, kMax);
  EXPECT_STREQ(text, "text");
  EXPECT_EQ(*host.preferences.Boolean("A", "b"), true);
}

// Two pushes give distinct contexts, and Unbalanced reports both open. Popping the outer one while
// the inner is open is refused and recorded as one violation. Popping in nested order succeeds,
// and a second pop of a closed context is refused. At the end no context is open and no Unbalanced
// line mentions contexts.
TEST_F(HostSuites, ContextsCloseInNestedOrderAndOpenOnesAreReported) {
  HostAppContext outer = nullptr, inner = nullptr;
  ASSERT_EQ(contexts.AiPushAppContext(host.pluginRef(), &outer), 0);
  ASSERT_EQ(contexts.AiPushAppContext(host.pluginRef(), &inner), 0);
  EXPECT_NE(outer, inner);
  std::vector<std::string> open = host.Unbalanced();
  EXPECT_NE(std::find(open.begin(), open.end(),
                      "2 application context(s) pushed and not popped"),
            open.end());
  EXPECT_NE(contexts.AiPopAppContext(outer), 0) << "inner one still open";
  EXPECT_EQ(host.violations().size(), 1u);
  EXPECT_EQ(contexts.AiPopAppContext(inner), 0);
  EXPECT_EQ(contexts.AiPopAppContext(outer), 0);
  EXPECT_NE(contexts.AiPopAppContext(outer), 0) << "closed already";
  EXPECT_EQ(host.contexts.open(), 0u);
  for (const std::string& line : host.Unbalanced())
    EXPECT_EQ(line.find("context"), std::string::npos) << line;
}

// --- The file -------------------------------------------------------------

class PreferenceFile : public ::testing::Test {
 protected:
  // A fresh folder of our own under the system's temporary folder, so runs
  // side by side never share a file.
  void SetUp() override {
    // The error_code overloads report failure through the ASSERT rather than by throwing.
    std::error_code code;
    std::filesystem::path base = std::filesystem::temp_directory_path(code);
    ASSERT_FALSE(code) << code.message();
    std::random_device random;
    // Up to 100 random names are tried. `create_directory` returns false for a name that already
    // exists, so a folder of another run is never reused. A non-empty `folder` ends the loop.
    for (int attempt = 0; attempt < 100 && folder.empty(); ++attempt) {
      std::filesystem::path candidate =
          base / ("quaso-prefs-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate, code)) {
        place = candidate;
        // `place` keeps the file system's path for removal, and `folder` is the string form the
        // host is given.
        folder = HostFileName(candidate);
      }
    }
    ASSERT_FALSE(folder.empty()) << "no folder made in " << base.string();
    // Every test's preferences file lies in the fresh folder under the host's string form of the
    // path.
    path = folder + "/preferences.txt";
  }
  // Removal with an error_code never throws. It is skipped when SetUp made no folder.
  void TearDown() override {
    std::error_code ignored;
    if (!place.empty()) std::filesystem::remove_all(place, ignored);
  }

  // The file's bytes, written or read as another program would.
  void Write(const std::string& text) { Write(FilePath(path), text); }
  // The static form takes any path, for files outside the fixture's own. Binary mode keeps line
  // ends exactly as given.
  static void Write(const std::filesystem::path& file,
                    const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the host reads them.
    std::ofstream(file, std::ios::binary) << text;
  }
  std::string Read() const { return Read(FilePath(path)); }
  // Reads the whole file in binary, so the bytes compared are the ones on disk.
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Kept for TearDown's removal and for building further paths with `/`.
  std::filesystem::path place;  // the folder, as the file system names it
  std::string folder;           // the folder, as the host is given it
  // The host-form path of preferences.txt inside `folder`.
  std::string path;
};

// Text form: a header line, then one line per value with its type word, the quoted prefix and key,
// and the value. Quotes inside a string are escaped with a backslash, and a point is two numbers.
TEST_F(PreferenceFile, FormatIsOneReadableLinePerValue) {
  PreferenceStore store;
  store.PutInteger("QuasoPalette", "kADM_DPDockCodeStr", 7168);
  store.PutString("QuasoPalette", "kADM_DPDockGroupStr", "Korvane \"Dialogs\"");
  store.PutPoint("QuasoPalette", "kADM_DPLocationStr", {790, -700});
  store.PutBoolean("QuasoPalette", "kADM_DPVisibleStr", true);
  EXPECT_EQ(store.ToText(),
            "quaso-devhost preferences 1\n"
            "integer \"QuasoPalette\" \"kADM_DPDockCodeStr\" 7168\n"
            "string \"QuasoPalette\" \"kADM_DPDockGroupStr\" "
            "\"Korvane \\\"Dialogs\\\"\"\n"
            "point \"QuasoPalette\" \"kADM_DPLocationStr\" 790 -700\n"
            "boolean \"QuasoPalette\" \"kADM_DPVisibleStr\" true\n");
}

// An old file is written first, so Save must replace it. The stored values cover a tab in the key,
// a backslash, quotes and a newline, control and high bytes, an empty text, an empty prefix and
// key, and the 32-bit extremes.
TEST_F(PreferenceFile, EveryValueSurvivesSaveAndLoad) {
  Write("quaso-devhost preferences 1\ninteger \"Old\" \"k\" 1\n");
  PreferenceStore store;
  store.PutString("Pre fix", "key\twith tab", "back\\slash \"quoted\"\nline");
  store.PutString("P", "bytes", "\x01\x1f\x7f\x80\xff caf\xc3\xa9");
  store.PutString("P", "empty", "");
  store.PutPoint("P", "corner", {kMin, kMax});
  store.PutInteger("P", "min", kMin);
  store.PutInteger("P", "max", kMax);
  store.PutBoolean("P", "off", false);
  store.PutBoolean("", "", true);
  std::string error;
  ASSERT_TRUE(store.Save(path, &error)) << error;
  // Save goes through a `.new` file beside the target, which must be gone after success.
  EXPECT_FALSE(std::filesystem::exists(FilePath(path + ".new")));
  // The bytes on disk must equal ToText exactly: no old content and no added carriage returns.
  EXPECT_EQ(Read(), store.ToText()) << "the old file stays, or line ends grew";
  PreferenceStore loaded;
  bool existed = false;
  ASSERT_TRUE(loaded.Load(path, &error, &existed)) << error;
  EXPECT_TRUE(existed);
  EXPECT_EQ(loaded.ToText(), store.ToText());
  EXPECT_TRUE(loaded == store);
}

// Loading a missing file succeeds, reports it absent and empties the store, dropping the value put
// before.
TEST_F(PreferenceFile, MissingFileIsAnEmptyStore) {
  PreferenceStore store;
  store.PutInteger("P", "k", 1);
  std::string error;
  bool existed = true;
  EXPECT_TRUE(store.Load(path, &error, &existed));
  EXPECT_FALSE(existed);
  EXPECT_EQ(store.size(), 0u);
}

// The file mixes CRLF and LF line ends, and has a comment, a blank line, leading spaces and a tab
// between fields. The string line uses a hex escape and a tab escape.
TEST_F(PreferenceFile, HandWrittenFileWithCommentsAndBlankLines) {
  Write(
      "quaso-devhost preferences 1\r\n"
      "# where the palette was\r\n"
      "\r\n"
      "  point\t\"QuasoPalette\"  \"kADM_DPLocationStr\" 100 200\r\n"
      "string \"P\" \"s\" \"a\\x41\\t\"\n");
  PreferenceStore store;
  std::string error;
  ASSERT_TRUE(store.Load(path, &error)) << error;
  ASSERT_NE(store.Point("QuasoPalette", "kADM_DPLocationStr"), nullptr);
  EXPECT_EQ(store.Point("QuasoPalette", "kADM_DPLocationStr")->v, 200);
  EXPECT_EQ(*store.String("P", "s"), "aA\t");
}

// A folder named with letters outside ASCII, as a person's own folder often
// is: the host finds a file another program left there and replaces it.
TEST_F(PreferenceFile, FolderNamedOutsideAsciiIsTheSameFolder) {
  // A folder name with letters outside ASCII, built from UTF-8.
  std::filesystem::path there =
      place / std::filesystem::u8path(u8"Ren\u00e9e \u20ac");
  ASSERT_TRUE(std::filesystem::create_directory(there));
  std::filesystem::path file = there / "preferences.txt";
  std::string name = HostFileName(file);
  // The test is skipped unless the host's string form converts back to the same path.
  if (FilePath(name) != file)
    GTEST_SKIP() << "this system's code page cannot name the folder";
  Write(file, "quaso-devhost preferences 1\ninteger \"P\" \"k\" 1\n");

  PreferenceStore store;
  std::string error;
  bool existed = false;
  ASSERT_TRUE(store.Load(name, &error, &existed)) << error;
  EXPECT_TRUE(existed);
  ASSERT_NE(store.Integer("P", "k"), nullptr);
  EXPECT_EQ(*store.Integer("P", "k"), 1);

  // Saving must replace the file in place and leave exactly one entry in the folder.
  store.PutInteger("P", "k", 2);
  ASSERT_TRUE(store.Save(name, &error)) << error;
  EXPECT_EQ(Read(file), store.ToText());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(there),
                          std::filesystem::directory_iterator()),
            1)
      << "only preferences.txt, no stray temporary file";
}

// One malformed file, the part of the error expected, and a name for printing.
struct BadCase {
  const char* name;
  const char* text;
  const char* want;  // part of the message
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

const BadCase kBadCases[] = {
    {"empty_file", "", "is empty"},
    {"another_kind_of_file", "[settings]\nx=1\n",
     "line 1: not a preferences file of this host"},
    {"unknown_type", "quaso-devhost preferences 1\nfloat \"P\" \"k\" 1.5\n",
     "line 2: the type must be"},
    {"integer_too_large",
     "quaso-devhost preferences 1\ninteger \"P\" \"k\" 2147483648\n",
     "line 2: an integer is a signed 32-bit"},
    {"integer_with_letters",
     "quaso-devhost preferences 1\ninteger \"P\" \"k\" 12x\n",
     "line 2: an integer"},
    {"point_with_one_number",
     "quaso-devhost preferences 1\npoint \"P\" \"k\" 100\n",
     "line 2: a point line has 5 fields"},
    {"boolean_spelt_otherwise",
     "quaso-devhost preferences 1\nboolean \"P\" \"k\" yes\n",
     "line 2: a boolean is true or false"},
    {"unquoted_key", "quaso-devhost preferences 1\ninteger \"P\" k 1\n",
     "line 2: the prefix and the key must be in quotes"},
    {"unclosed_quote",
     "quaso-devhost preferences 1\n# fine\nstring \"P\" \"k\" \"open\n",
     "line 3: a quoted text is not closed"},
    {"nul_byte_in_text",
     "quaso-devhost preferences 1\nstring \"P\" \"k\" \"a\\x00\"\n",
     "line 2: a text cannot hold the byte \\x00"},
    {"key_given_twice",
     "quaso-devhost preferences 1\ninteger \"P\" \"k\" 1\n"
     "integer \"P\" \"k\" 2\n",
     "line 3: prefix \"P\" and key \"k\" were already given on line 2"},
};

class BadFile : public PreferenceFile,
                public ::testing::WithParamInterface<BadCase> {};

// A failed Load must name the file in quotes, say what is wrong, and say what to do. It must leave
// the store equal to its copy from before and leave the file's bytes unchanged.
TEST_P(BadFile, NamesTheLineAndKeepsStoreAndFile) {
  const BadCase& c = GetParam();
  Write(c.text);
  PreferenceStore store;
  store.PutInteger("Kept", "k", 1);
  PreferenceStore before = store;
  std::string error;
  EXPECT_FALSE(store.Load(path, &error));
  EXPECT_NE(error.find("preferences file \"" + path + "\""), std::string::npos)
      << error;
  EXPECT_NE(error.find(c.want), std::string::npos) << error;
  EXPECT_NE(error.find("move"), std::string::npos) << "says what to do";
  EXPECT_TRUE(store == before);
  EXPECT_EQ(Read(), c.text);
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Files, BadFile, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// Saving into a folder that does not exist fails, naming the path and saying the values were not
// saved.
TEST_F(PreferenceFile, FailedSaveSaysSoAndKeepsTheOldFile) {
  Write("quaso-devhost preferences 1\ninteger \"P\" \"k\" 1\n");
  PreferenceStore store;
  store.PutInteger("P", "k", 2);
  std::string error;
  std::string missing = folder + "/no such folder/preferences.txt";
  EXPECT_FALSE(store.Save(missing, &error));
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  EXPECT_NE(error.find("not saved"), std::string::npos) << error;

  // The place is taken by a folder: the new text waits beside it.
  std::filesystem::create_directory(place / "taken");
  // The target is a directory, so Save fails after writing `taken.new`. The error says where the
  // values are kept, that file loads back equal to the store, and the original preferences file is
  // untouched.
  EXPECT_FALSE(store.Save(folder + "/taken", &error));
  EXPECT_NE(error.find("are kept in"), std::string::npos) << error;
  PreferenceStore waiting;
  ASSERT_TRUE(waiting.Load(folder + "/taken.new", &error)) << error;
  EXPECT_TRUE(waiting == store);
  EXPECT_EQ(Read(), "quaso-devhost preferences 1\ninteger \"P\" \"k\" 1\n");
}

}  // namespace
