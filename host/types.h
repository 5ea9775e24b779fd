// Scalar types, handles and records shared by the host and its plug-ins.
#pragma once

#include <stdint.h>

// Declarations for C and C++ alike. In C a record is named through the
// typedef beside it; in C++ the typedef names the same type.
#ifdef __cplusplus
#define HOST_STATIC_ASSERT(condition, text) static_assert(condition, text)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define HOST_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#else
// C99: an array of negative size where the condition fails.
#define HOST_STATIC_ASSERT_AT2(condition, line) \
  typedef char host_static_assert_##line[(condition) ? 1 : -1]
#define HOST_STATIC_ASSERT_AT(condition, line) \
  HOST_STATIC_ASSERT_AT2(condition, line)
#define HOST_STATIC_ASSERT(condition, text) \
  HOST_STATIC_ASSERT_AT(condition, __LINE__)
#endif

// Names and numbers of the interface: in C++ typed constants, in C a text
// array and an enumeration constant, so both read `kSpBlocksSuite`.
#if defined(__GNUC__) || defined(__clang__)  // clang-cl too
#define HOST_MAYBE_UNUSED __attribute__((unused))
#else
#define HOST_MAYBE_UNUSED
#endif
#ifdef __cplusplus
#define HOST_TEXT(name, text) inline constexpr char name[] = text
#define HOST_NUMBER(type, name, value) inline constexpr type name = value
#else
#define HOST_TEXT(name, text) static const char name[] HOST_MAYBE_UNUSED = text
#define HOST_NUMBER(type, name, value) enum { name = (value) }
#endif

// A union without a name, read through its members directly: standard from
// C11 and in C++; C99 compilers of the GNU family take it as an extension.
#if !defined(__cplusplus) && defined(__GNUC__) && \
    (!defined(__STDC_VERSION__) || __STDC_VERSION__ < 201112L)
#define HOST_ANONYMOUS_UNION __extension__ union
#else
#define HOST_ANONYMOUS_UNION union
#endif

// Every suite function and every procedure handed to the host is cdecl.
#if defined(_WIN32) && defined(__i386__)
#define HOST_API __cdecl
#else
#define HOST_API
#endif

// 0 means success; any other value is the host's or the plug-in's failure code.
typedef int32_t HostError;

// 0 is false, any other value true; a host may answer "true" with any nonzero
// value.
typedef int32_t HostBoolean;

// Opaque handles. Null means none; only the host interprets them.
typedef struct HostPluginOpaque* HostPluginRef;
typedef struct HostAccessOpaque* HostAccessRef;
typedef struct HostAppContextOpaque* HostAppContext;
typedef struct HostMenuItemOpaque* HostMenuItemHandle;
typedef struct HostNotifierOpaque* HostNotifierHandle;
typedef struct AdmDialogOpaque* AdmDialogRef;
typedef struct AdmItemOpaque* AdmItemRef;
typedef struct AdmNotifierOpaque* AdmNotifierRef;

// The basic suite every message carries (host/suites.h).
typedef struct SpBasicSuite SpBasicSuite;

// Screen rectangle in the dialog manager's coordinates, 16 bytes.
struct HostRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
typedef struct HostRect HostRect;

// Screen point: horizontal, then vertical, 8 bytes.
struct HostPoint {
  int32_t h;
  int32_t v;
};
typedef struct HostPoint HostPoint;

// What the menu suite needs to add an item: the group name (NUL-terminated)
// and the item text (length-prefixed).
struct HostMenuRecord {
  const char* group;
  const unsigned char* text;
};
typedef struct HostMenuRecord HostMenuRecord;

// Procedures a plug-in hands to the dialog manager.
typedef HostError(HOST_API* AdmInitProc)(AdmDialogRef dialog);
typedef void(HOST_API* AdmDestroyProc)(AdmDialogRef dialog);
typedef void(HOST_API* AdmNotifyProc)(AdmItemRef item, AdmNotifierRef notifier);

// Occupies a suite slot that plug-ins of this kind never call.
typedef void(HOST_API* HostReservedProc)(void);
