// The host's Windows loader on a library whose property list is named by a
// text: the name outlives the enumeration that handed it over, and the entry
// point is the one the list names.
#include <stdio.h>

#include <string>

#include "devhost/plugin_file/loader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: loader_in_windows STUB.dll\n");
    return 2;
  }
  int failed = 0;
  auto check = [&failed](bool ok, const std::string& what) {
    printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    failed += !ok;
  };
  PluginLibrary library;
  bool loaded = library.Load(argv[1]);
  check(loaded, "loads: " + library.error());
  if (loaded) {
    check(library.properties().entryPoint == "StubMain",
          "entry point read from the list: \"" +
              library.properties().entryPoint + "\"");
    check(library.entry() &&
              library.entry()(nullptr, nullptr, nullptr) == 0x53747562,
          "the named function answers");
  }
  printf("%d failed\n", failed);
  return failed == 0 ? 0 : 1;
}
