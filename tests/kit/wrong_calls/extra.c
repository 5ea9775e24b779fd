/* The entry point, and a second function marked for export. */
#include <host/message.h>

HOST_EXPORT HostError HOST_API GoodMain(const char* caller,
                                        const char* selector,
                                        HostMessage* message) {
  (void)caller;
  (void)selector;
  (void)message;
  return 0;
}

#ifdef _WIN32
#define EXPORTED __declspec(dllexport)
#else
#define EXPORTED
#endif

EXPORTED int Extra(void) { return 1; }
