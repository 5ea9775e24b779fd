// A library the host must recognise through a property list named by a text
// rather than a number, with an entry point of another name.
#include "host/message.h"

extern "C" __declspec(dllexport) HostError HOST_API
    StubMain(const char*, const char*, HostMessage*) {
  return 0x53747562;  // 'Stub': proves this very function answered
}
