// The entry point without extern "C": its name is mangled.
#include <host/message.h>

HostError HOST_API CxxMain(const char* caller, const char* selector,
                           HostMessage* message) {
  (void)caller;
  (void)selector;
  (void)message;
  return 0;
}
