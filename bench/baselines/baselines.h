// The baselines: each case's host calls alone, through the same suites and
// in the same order as the plug-in makes them, and nothing else. They are
// built as a shared object of their own and reach the host from there, as
// the plug-in does: a call from one module into another's code costs more
// than a call within one (on the machine of the figures a message's five
// comparisons made from the host's own executable ran 5 ns faster than the
// same five made from any shared object), and that is no cost of the
// plug-in's.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/suites.h"

#define QUASO_BASELINE __attribute__((visibility("default")))

// What a baseline calls and on what; filled by the fixture, which holds the
// suites while it lives.
struct BaselineHost {
  const SpBasicSuite* basic = nullptr;
  const AdmBasicSuite* admBasic = nullptr;
  const AdmDialogSuite* admDialog = nullptr;
  const AdmItemSuite* admItem = nullptr;
  const AiMenuSuite* aiMenu = nullptr;
  const AiUserSuite* aiUser = nullptr;
  HostPluginRef plugin = nullptr;
  AdmDialogRef palette = nullptr;
  HostMenuItemHandle menuItem = nullptr;
  const struct ReportWalk* walk = nullptr;  // the error-report cases only
};

// What the error report's baseline hands the host, prepared once per case
// from the message list the host holds.
struct ReportWalk {
  int32_t pairs = 0;
  std::string alert;
  // The length-prefixed text of each decimal code entry, by entry number;
  // empty for the other entries.
  std::vector<std::string> decimals;
  struct Record {
    char message[256];
    char code[16];
  } record;
};

// One message's host calls, called once for each message the plug-in's
// side sends, with the message's caller and selector.
using BaselineProc = void (*)(const BaselineHost* host, const char* caller,
                              const char* selector);

QUASO_BASELINE void UnknownSelectorNoPaletteBaseline(const BaselineHost* host,
                                                     const char* caller,
                                                     const char* selector);
QUASO_BASELINE void UnknownSelectorPaletteBaseline(const BaselineHost* host,
                                                   const char* caller,
                                                   const char* selector);
QUASO_BASELINE void UpdateBaseline(const BaselineHost* host, const char* caller,
                                   const char* selector);
QUASO_BASELINE void GoBaseline(const BaselineHost* host, const char* caller,
                               const char* selector);
QUASO_BASELINE void ReportBaseline(const BaselineHost* host, const char* caller,
                                   const char* selector);
