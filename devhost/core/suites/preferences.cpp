// "AI Preference Suite": typed values by prefix and key. A read of a key
// that holds nothing of its type leaves the caller's value as it was.
#include <string.h>

#include "devhost/core/host.h"
#include "devhost/core/suites/tables.h"
#include "host/names.h"

namespace {

// Longest string a read hands out, terminator included.
constexpr size_t kStringReadLimit = 64;

// Each call reaches the preferences of whichever host is current at that moment.
PreferenceStore& Store() { return DevHost::Current().preferences; }

HostError HOST_API AiPutBooleanPref(const char* prefix, const char* key,
                                    HostBoolean value) {
  return GateError(kAiPreferenceSuite, "AiPutBooleanPref",
                   RenderArgs(prefix, key, value), [&] {
                     // A null prefix or key is refused before the store is touched.
                     if (!prefix || !key) return kHostErrBadParameter;
                     // Any nonzero HostBoolean is stored as true.
                     Store().PutBoolean(prefix, key, value != 0);
                     return 0;
                   });
}

HostError HOST_API AiGetIntegerPref(const char* prefix, const char* key,
                                    int32_t* value) {
  return GateError(
      kAiPreferenceSuite, "AiGetIntegerPref", RenderArgs(prefix, key),
      [&] {
        // The output pointer is checked with the names, so a null one is refused rather than
        // written through.
        if (!prefix || !key || !value) return kHostErrBadParameter;
        const int32_t* stored = Store().Integer(prefix, key);
        // Not-found also covers a key that holds another type, since Integer checks the type;
        // *value is left as it was.
        if (!stored) return kHostErrNotFound;
        *value = *stored;
        return 0;
      },
      value);
}

HostError HOST_API AiPutIntegerPref(const char* prefix, const char* key,
                                    int32_t value) {
  return GateError(kAiPreferenceSuite, "AiPutIntegerPref",
                   RenderArgs(prefix, key, value), [&] {
                     if (!prefix || !key) return kHostErrBadParameter;
                     Store().PutInteger(prefix, key, value);
                     return 0;
                   });
}

HostError HOST_API AiGetStringPref(const char* prefix, const char* key,
                                   char* value) {
  return GateError(
      kAiPreferenceSuite, "AiGetStringPref", RenderArgs(prefix, key),
      [&] {
        // The caller's buffer is taken to hold the limit's 64 bytes, since no size comes with the
        // call.
        if (!prefix || !key || !value) return kHostErrBadParameter;
        const std::string* stored = Store().String(prefix, key);
        if (!stored) return kHostErrNotFound;
        // A longer value is cut, never spilled past 64 bytes.
        size_t length = stored->size() < kStringReadLimit - 1
                            ? stored->size()
                            : kStringReadLimit - 1;
        // Example: a 100-byte value copies 63 bytes and puts the terminator at index 63, while a
        // 10-byte value copies all 10.
        memcpy(value, stored->data(), length);
        value[length] = 0;
        return 0;
      },
      value);
}

HostError HOST_API AiPutStringPref(const char* prefix, const char* key,
                                   const char* value) {
  return GateError(kAiPreferenceSuite, "AiPutStringPref",
                   RenderArgs(prefix, key, value), [&] {
                     // Strings also refuse a null value, where booleans and integers arrive by
                     // value and need no check.
                     if (!prefix || !key || !value) return kHostErrBadParameter;
                     Store().PutString(prefix, key, value);
                     return 0;
                   });
}

HostError HOST_API AiGetPointPref(const char* prefix, const char* key,
                                  HostPoint* value) {
  return GateError(
      kAiPreferenceSuite, "AiGetPointPref", RenderArgs(prefix, key),
      [&] {
        if (!prefix || !key || !value) return kHostErrBadParameter;
        const HostPoint* stored = Store().Point(prefix, key);
        // As with integers, a key of another type answers not-found and leaves *value untouched.
        if (!stored) return kHostErrNotFound;
        *value = *stored;
        return 0;
      },
      value);
}

HostError HOST_API AiPutPointPref(const char* prefix, const char* key,
                                  const HostPoint* value) {
  return GateError(kAiPreferenceSuite, "AiPutPointPref",
                   RenderArgs(prefix, key, value), [&] {
                     if (!prefix || !key || !value) return kHostErrBadParameter;
                     // The point is copied out of the caller's struct, so the caller may reuse it
                     // after the call.
                     Store().PutPoint(prefix, key, *value);
                     return 0;
                   });
}

}  // namespace

// The table is positional; the nullptr and {} slots are left unanswered, and moving an entry would
// put a function in another slot.
const AiPreferenceSuite kDevHostPreferenceSuite = {
    nullptr,
    AiPutBooleanPref,
    AiGetIntegerPref,
    AiPutIntegerPref,
    {},
    AiGetStringPref,
    AiPutStringPref,
    {},
    AiGetPointPref,
    AiPutPointPref,
};
