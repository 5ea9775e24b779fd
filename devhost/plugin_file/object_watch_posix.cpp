#include "devhost/plugin_file/object_watch.h"

// A shared object's windows and drawing objects, where it has any, belong
// to toolkits the host does not know: nothing is counted.
std::unique_ptr<SystemObjects> NewObjectLedger() { return nullptr; }
