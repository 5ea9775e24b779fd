/* The entry point with the wrong calling convention on 32-bit Windows. */
#include <host/message.h>

HostError __stdcall StdMain(const char* caller, const char* selector,
                            HostMessage* message) {
  (void)caller;
  (void)selector;
  (void)message;
  return 0;
}
