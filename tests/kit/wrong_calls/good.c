/* An entry point as the kit expects it. */
#include <host/message.h>

HOST_EXPORT HostError HOST_API GoodMain(const char* caller,
                                        const char* selector,
                                        HostMessage* message) {
  (void)caller;
  (void)selector;
  (void)message;
  return 0;
}
