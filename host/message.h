// The record the host passes with every PluginMain call, and the entry point.
#pragma once

#include <stddef.h>

#include "host/types.h"

struct HostMessage {
  int32_t checkWord;        // set by the host; plug-ins never read it
  HostPluginRef pluginRef;  // the host's handle for this plug-in
  void* globals;            // plug-in state parked here across an unload
  const struct SpBasicSuite* basicSuite;  // valid for the length of the call
  HOST_ANONYMOUS_UNION {
    HostMenuItemHandle menuItem;  // "AI Menu" messages only
    HostNotifierHandle notifier;  // "AI Notifier" messages only
  };
};
typedef struct HostMessage HostMessage;

#if defined(_WIN32) && defined(__i386__)
HOST_STATIC_ASSERT(offsetof(HostMessage, checkWord) == 0,
                   "check word at byte 0");
HOST_STATIC_ASSERT(offsetof(HostMessage, pluginRef) == 4,
                   "plug-in ref at byte 4");
HOST_STATIC_ASSERT(offsetof(HostMessage, globals) == 8, "globals at byte 8");
HOST_STATIC_ASSERT(offsetof(HostMessage, basicSuite) == 12,
                   "basic suite at byte 12");
HOST_STATIC_ASSERT(offsetof(HostMessage, menuItem) == 16,
                   "menu item at byte 16");
HOST_STATIC_ASSERT(offsetof(HostMessage, notifier) == 16,
                   "notifier at byte 16");
HOST_STATIC_ASSERT(sizeof(HostPluginRef) == 4 && sizeof(void*) == 4 &&
                       sizeof(HostMenuItemHandle) == 4,
                   "message fields are 32 bits wide");
HOST_STATIC_ASSERT(sizeof(HostMessage) == 20, "message record is 20 bytes");
#endif

// Marks the definition of a plug-in's entry point: C linkage, so that its
// name is the one the property list gives, and exported where a build hides
// symbols by default. Write it before the definition:
//   HOST_EXPORT HostError HOST_API PluginMain(const char* caller,
//                                             const char* selector,
//                                             HostMessage* message) {...}
#ifdef __cplusplus
#define HOST_EXTERN_C extern "C"
#else
#define HOST_EXTERN_C
#endif
#if defined(__GNUC__) && !defined(_WIN32)
#define HOST_EXPORT HOST_EXTERN_C __attribute__((visibility("default")))
#else
#define HOST_EXPORT HOST_EXTERN_C
#endif

// The plug-in's one export: answers a host message with an error code.
typedef HostError(HOST_API* PluginMainProc)(const char* caller,
                                            const char* selector,
                                            HostMessage* message);
