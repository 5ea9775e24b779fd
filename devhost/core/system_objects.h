// The operating system's objects a plug-in makes besides what it asks of
// the host: on Windows its windows, GDI objects, timers and hooks. The
// loader of a build that has them counts them (devhost/plugin_file); the
// native build has none, and its host keeps no count.
#pragma once

#include <vector>

#include "devhost/core/finding.h"

class SystemObjects {
 public:
  virtual ~SystemObjects() = default;
  // What the plug-in made and has not let go of, now: one finding an
  // object, in an order that holds from run to run.
  virtual std::vector<Finding> Left() const = 0;
};
