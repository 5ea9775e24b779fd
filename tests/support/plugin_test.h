// A test stands where the application stands: a fresh host, and the plug-in
// freshly loaded into it for every test, reached only through PluginMain.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <iostream>
#include <string>
#include <vector>

#include "devhost/core/host.h"
#include "devhost/plugin_file/session.h"
#include "tests/support/plugin_templates.h"

// The plug-in the tests load: the one just built, or on Windows the build
// that the environment variable QUASO_PLUGIN names (a release candidate, an
// older version, a binary someone sent).
inline std::string PluginPath() {
#ifdef _WIN32
  const char* other = getenv("QUASO_PLUGIN");
  if (other && *other) return other;
#endif
  return QUASO_PLUGIN_PATH;
}

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddPluginTemplates(host.dialogs);
    ASSERT_TRUE(session.Load()) << session.error();
  }

  void TearDown() override {
    if (HasFailure()) std::cerr << "host calls:\n" << host.trace().Text();
    EXPECT_EQ(host.violations(), std::vector<std::string>{})
        << "the plug-in called suites it did not hold";
  }

  // Arguments of every call of `operation` from trace index `from` on.
  std::vector<std::string> ArgsOf(const std::string& operation,
                                  size_t from = 0) const {
    std::vector<std::string> out;
    const auto& entries = host.trace().Entries();
    for (size_t i = from; i < entries.size(); ++i)
      if (entries[i].operation == operation)
        out.push_back(entries[i].arguments);
    return out;
  }

  size_t Mark() const { return host.trace().Size(); }

  // A menu item the host knows but the plug-in never registered.
  HostMenuItemHandle ForeignMenuItem() {
    unsigned char text[] = "\x05Other";
    HostMenuRecord record = {"Other Group", text};
    HostMenuItemHandle item = nullptr;
    EXPECT_EQ(host.menus.Add(host.pluginRef(), "Other", &record, 1, &item), 0);
    return item;
  }

  DevHost host;
  PluginSession session{host, PluginPath()};
};

// The fifteen suites in the order the plug-in takes them.
inline const std::vector<std::string>& SuiteRows() {
  static const std::vector<std::string> rows = {
      "\"SP Blocks Suite\", 2",        "\"AI MdMemory Suite\", 1",
      "\"SP Access Suite\", 3",        "\"AI Preference Suite\", 2",
      "\"AI Context Suite\", 3",       "\"AS Lib Suite\", 1",
      "\"AI Runtime Suite\", 7",       "\"AI User Suite\", 5",
      "\"AI Menu Suite\", 7",          "\"AI Notifier Suite\", 2",
      "\"ADM Basic Suite\", 2",        "\"ADM Dialog Suite\", 3",
      "\"ADM Dialog Group Suite\", 1", "\"ADM Item Suite\", 4",
      "\"ADM Icon Suite\", 1"};
  return rows;
}

inline std::vector<std::string> FirstRows(size_t count) {
  return {SuiteRows().begin(), SuiteRows().begin() + count};
}
