/* The entry point hidden in its file. */
#include <host/message.h>

static HostError HOST_API StaticMain(const char* caller, const char* selector,
                                     HostMessage* message) {
  (void)caller;
  (void)selector;
  (void)message;
  return 0;
}

HostError (*const kKeepIt)(const char*, const char*, HostMessage*) = StaticMain;
