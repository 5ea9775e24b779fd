#include <dlfcn.h>
#include <stdio.h>

#include "devhost/formats/file_path.h"
#include "devhost/formats/property_file.h"
#include "devhost/plugin_file/loader.h"

namespace {

// A shared object carries no resources: its property list is the text file
// beside it, or, without one, the defaults every plug-in of old had.
bool ReadNativeProperties(const std::string& library, PluginProperties* out,
                          bool* fromFile, std::string* error) {
  *fromFile = false;
  *out = PluginProperties{kPiplPluginKind, 0, "PluginMain"};
  std::string path = PropertyFilePath(library);
  FILE* probe = OpenFile(path, "rb");
  if (!probe) return true;
  fclose(probe);
  std::string text;
  PropertyFile file;
  if (!ReadWholeFile(path, &text)) {
    *error = "cannot read properties file \"" + path +
             "\"; check that it is readable";
    return false;
  }
  if (!ParsePropertyText(text, path, &file, error)) {
    *error = "plug-in \"" + library + "\" has a bad properties file: " + *error;
    return false;
  }
  *out = PluginProperties{file.kind, file.interfaceVersion, file.entryPoint};
  *fromFile = true;
  return true;
}

}  // namespace

bool PluginLibrary::Load(const std::string& path) {
  Unload();
  path_ = path;
  bool fromFile = false;
  if (!ReadNativeProperties(path, &properties_, &fromFile, &error_))
    return false;
  // The file named, from this folder: a bare name would send the loader
  // searching its own folders for a library of that name.
  handle_ = dlopen(AbsoluteFileName(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error_ =
        "cannot load plug-in \"" + path + "\": " + (why ? why : "unknown") +
        "; build it first (cmake --build --preset native) or check the path";
    return false;
  }
  entry_ = reinterpret_cast<PluginMainProc>(
      dlsym(handle_, properties_.entryPoint.c_str()));
  if (!entry_) {
    error_ = "plug-in \"" + path + "\" exports no " + properties_.entryPoint +
             ", the entry point " +
             (fromFile ? "its properties file names"
                       : "a plug-in without a properties file has") +
             "; export it (extern \"C\", visible) or name the exported one "
             "in \"" +
             PropertyFilePath(path) + "\"";
    Unload();
    return false;
  }
  error_.clear();
  return true;
}

void PluginLibrary::Unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  entry_ = nullptr;
}
