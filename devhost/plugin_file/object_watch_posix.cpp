#include "devhost/plugin_file/object_watch.h"

// A shared object's windows and drawing objects, where it has any, belong
// to toolkits the host does not know: nothing is counted.
std::unique_ptr<SystemObjects> NewObjectLedger() { return nullptr; }

// A signal a plug-in catches for itself is its own: the sanitizer build
// sees the faults of code built with it, nothing watches the others.
bool TakeHiddenException(std::string*) { return false; }
