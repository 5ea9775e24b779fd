// Host suites as a plug-in sees them: tables of cdecl functions, handed out
// by name and version through SpAcquireSuite. Entry N is the N-th pointer.
// A slot named reservedN holds a function this interface does not describe:
// a plug-in must not call it, and it is there so that every described entry
// sits at its number. A host may answer such a call kHostErrNotImplemented,
// having done nothing. The host owns every table; a table stays valid while the
// suite is held. All functions run on the host's user-interface thread.
//
// What a function answers: 0 for success, and the codes its comment names
// (host/names.h). Besides those, any function answering a HostError may
// fail with any code a host chooses (kHostErrOutOfMemory above all), having
// done nothing; a plug-in hands such a code on or reports it.
#pragma once

#include <stddef.h>

#include "host/types.h"

// Comes in every HostMessage; callable for the length of that call.
struct SpBasicSuite {
  // Acquires suite `name` at `version` into *suite; 0 and a table, or
  // kHostErrSuiteNotFound when the host offers no such suite or version
  // (kHostErrBadParameter for a null name or `suite`).
  HostError(HOST_API* SpAcquireSuite)(const char* name, int32_t version,
                                      const void** suite);
  // Gives back one hold of suite `name` at `version`; kHostErrNotFound
  // when the caller holds none, kHostErrBadParameter for a null name.
  HostError(HOST_API* SpReleaseSuite)(const char* name, int32_t version);
  // Nonzero only if the two NUL-terminated strings are equal.
  HostBoolean(HOST_API* SpIsEqual)(const char* a, const char* b);
};

// "SP Blocks Suite" 2.
struct SpBlocksSuite {
  // Allocates `size` bytes named `name` into *block; the block lives until
  // freed and belongs to the caller. Contents are undefined.
  // kHostErrOutOfMemory when there is no room, kHostErrBadParameter for a
  // negative size or a null `block`.
  HostError(HOST_API* SpAllocateBlock)(int32_t size, const char* name,
                                       void** block);
  // Frees a block from SpAllocateBlock; kHostErrNotFound for anything
  // else.
  HostError(HOST_API* SpFreeBlock)(void* block);
};
typedef struct SpBlocksSuite SpBlocksSuite;

// "AI MdMemory Suite" 1: no function of it is described; a plug-in may hold it.
struct AiMdMemorySuite {
  HostReservedProc reserved0;
};
typedef struct AiMdMemorySuite AiMdMemorySuite;

// "SP Access Suite" 3.
struct SpAccessSuite {
  // Takes an access reference on a plug-in into *access; the host keeps the
  // plug-in's library loaded while any reference is held.
  // kHostErrBadParameter for a plug-in that is not the caller's or a null
  // `access`.
  HostError(HOST_API* SpAcquirePlugin)(HostPluginRef plugin,
                                       HostAccessRef* access);
  // Gives back a reference from SpAcquirePlugin; kHostErrNotFound for
  // anything else.
  HostError(HOST_API* SpReleasePlugin)(HostAccessRef access);
};
typedef struct SpAccessSuite SpAccessSuite;

// "AI Preference Suite" 2. Values live under a prefix and a key; a read
// answers kHostErrNotFound and leaves the caller's value untouched when
// nothing is stored there. Every function answers kHostErrBadParameter for
// a null prefix, key or value.
struct AiPreferenceSuite {
  HostReservedProc reserved0;
  // Stores a boolean.
  HostError(HOST_API* AiPutBooleanPref)(const char* prefix, const char* key,
                                        HostBoolean value);
  // Reads a 32-bit integer into *value.
  HostError(HOST_API* AiGetIntegerPref)(const char* prefix, const char* key,
                                        int32_t* value);
  // Stores a 32-bit integer.
  HostError(HOST_API* AiPutIntegerPref)(const char* prefix, const char* key,
                                        int32_t value);
  HostReservedProc reserved4[2];
  // Reads a string into `value`, writing at most 64 bytes with terminator.
  HostError(HOST_API* AiGetStringPref)(const char* prefix, const char* key,
                                       char* value);
  // Stores a NUL-terminated string; the host copies it.
  HostError(HOST_API* AiPutStringPref)(const char* prefix, const char* key,
                                       const char* value);
  HostReservedProc reserved8[10];
  // Reads a point into *value.
  HostError(HOST_API* AiGetPointPref)(const char* prefix, const char* key,
                                      HostPoint* value);
  // Stores a point.
  HostError(HOST_API* AiPutPointPref)(const char* prefix, const char* key,
                                      const HostPoint* value);
};
typedef struct AiPreferenceSuite AiPreferenceSuite;

// "AI Context Suite" 3.
struct AiContextSuite {
  HostReservedProc reserved0;
  // Opens an application context for `plugin` into *context;
  // kHostErrBadParameter for a null plug-in or `context`.
  HostError(HOST_API* AiPushAppContext)(HostPluginRef plugin,
                                        HostAppContext* context);
  // Closes a context from AiPushAppContext; contexts close in nested order.
  // kHostErrBadParameter for a context with an inner one still open,
  // kHostErrNotFound for one that is not open.
  HostError(HOST_API* AiPopAppContext)(HostAppContext context);
};
typedef struct AiContextSuite AiContextSuite;

// "AS Lib Suite" 1.
struct AsLibSuite {
  HostReservedProc reserved0[6];
  // Copies `source` with its terminator into `destination`, which must hold
  // it; kHostErrBadParameter for a null one.
  HostError(HOST_API* AsCopyString)(char* destination, const char* source);
};
typedef struct AsLibSuite AsLibSuite;

// "AI Runtime Suite" 7: no function of it is described; a plug-in may hold it.
struct AiRuntimeSuite {
  HostReservedProc reserved0;
};
typedef struct AiRuntimeSuite AiRuntimeSuite;

// "AI User Suite" 5. Length-prefixed texts: a count byte, then the characters.
struct AiUserSuite {
  HostReservedProc reserved0[4];
  // Writes `value` as decimal text with `precision` decimals into `text`
  // (at most 255 characters after the count byte); kHostErrBadParameter for
  // a null `text` or a negative precision.
  HostError(HOST_API* AiRealToText)(float value, int32_t precision,
                                    unsigned char* text);
  // Reads the decimal value of a length-prefixed text into *value;
  // kHostErrBadParameter for a text that is not one number, or a null one.
  HostError(HOST_API* AiTextToReal)(const unsigned char* text, float* value);
};
typedef struct AiUserSuite AiUserSuite;

// "AI Menu Suite" 7.
struct AiMenuSuite {
  // Adds a menu item named `name` into *item; the host copies what it needs
  // of `record` during the call. Options 1 asks for "AI Update" messages.
  // kHostErrBadParameter for another plug-in, or a null argument or text.
  HostError(HOST_API* AiAddMenuItem)(HostPluginRef plugin, const char* name,
                                     const HostMenuRecord* record,
                                     int32_t options, HostMenuItemHandle* item);
  HostReservedProc reserved1[13];
  // Sets or clears the item's check mark; a host's menu shows it at once.
  // kHostErrNotFound for an item the host does not know.
  HostError(HOST_API* AiCheckMenuItem)(HostMenuItemHandle item,
                                       HostBoolean checked);
};
typedef struct AiMenuSuite AiMenuSuite;

// "AI Notifier Suite" 2.
struct AiNotifierSuite {
  // Registers for notifications of `type` into *notifier; the host then
  // sends "AI Notifier"/"AI Notify" messages carrying that handle.
  // kHostErrBadParameter for another plug-in or a null argument.
  HostError(HOST_API* AiAddNotifier)(HostPluginRef plugin, const char* name,
                                     const char* type,
                                     HostNotifierHandle* notifier);
};
typedef struct AiNotifierSuite AiNotifierSuite;

// "ADM Basic Suite" 2.
struct AdmBasicSuite {
  // Copies entry `entry` (from 1) of string list `listId` into `buffer`,
  // always terminated within `size`; a missing entry reads as "" and answers
  // kHostErrNotFound. kHostErrBadParameter for another plug-in, a null
  // `buffer` or a `size` below 1.
  HostError(HOST_API* AdmGetListString)(HostPluginRef plugin, int32_t listId,
                                        int16_t entry, char* buffer,
                                        int32_t size);
  HostReservedProc reserved1[2];
  // Shows `text` to the user in an alert and returns once it is dismissed.
  void(HOST_API* AdmShowAlert)(const char* text);
  HostReservedProc reserved4[20];
  // Writes the screen area where palettes are placed into *area.
  void(HOST_API* AdmGetPaletteArea)(HostRect* area);
};
typedef struct AdmBasicSuite AdmBasicSuite;

// "ADM Dialog Suite" 3.
struct AdmDialogSuite {
  // Builds a modeless dialog from template `templateId`, runs `init` on it and
  // returns it, or 0. The dialog belongs to the dialog manager.
  AdmDialogRef(HOST_API* AdmDialogCreate)(HostPluginRef plugin,
                                          const char* name, int32_t templateId,
                                          int32_t style, AdmInitProc init,
                                          void* userData);
  // Builds a modal dialog, runs `init`, and returns once it is dismissed.
  int32_t(HOST_API* AdmDialogModal)(HostPluginRef plugin, const char* name,
                                    int32_t templateId, int32_t style,
                                    AdmInitProc init, void* userData);
  HostReservedProc reserved2;
  // Destroys a dialog; its destroy procedure runs before this returns.
  void(HOST_API* AdmDialogDestroy)(AdmDialogRef dialog);
  HostReservedProc reserved4[14];
  // Sets the procedure the dialog manager runs when it destroys the dialog.
  void(HOST_API* AdmDialogSetDestroyProc)(AdmDialogRef dialog,
                                          AdmDestroyProc proc);
  HostReservedProc reserved19[4];
  // Returns the user data given at creation.
  void*(HOST_API* AdmDialogGetUserData)(AdmDialogRef dialog);
  HostReservedProc reserved24[2];
  // Returns the plug-in that created the dialog.
  HostPluginRef(HOST_API* AdmDialogGetPluginRef)(AdmDialogRef dialog);
  HostReservedProc reserved27[3];
  // Shows (nonzero) or hides (0) the dialog.
  void(HOST_API* AdmDialogShow)(AdmDialogRef dialog, HostBoolean show);
  // Nonzero while the dialog is shown.
  HostBoolean(HOST_API* AdmDialogIsVisible)(AdmDialogRef dialog);
  HostReservedProc reserved32[6];
  // Moves and sizes the dialog.
  void(HOST_API* AdmDialogSetBoundsRect)(AdmDialogRef dialog,
                                         const HostRect* bounds);
  // Writes the dialog's current bounds into *bounds.
  void(HOST_API* AdmDialogGetBoundsRect)(AdmDialogRef dialog, HostRect* bounds);
  HostReservedProc reserved40[28];
  // Returns the dialog's item with template ID `itemId`, or 0; owned by the
  // dialog.
  AdmItemRef(HOST_API* AdmDialogGetItem)(AdmDialogRef dialog, int32_t itemId);
};
typedef struct AdmDialogSuite AdmDialogSuite;

// "ADM Dialog Group Suite" 1.
struct AdmDialogGroupSuite {
  HostReservedProc reserved0;
  // Writes the dialog's dock group name (owned by the dialog manager, valid
  // until the dialog changes group or dies) and position code.
  void(HOST_API* AdmGroupGetInfo)(AdmDialogRef dialog, const char** groupName,
                                  int32_t* positionCode);
  // Docks the dialog into group `groupName` at `positionCode`; the name is
  // copied.
  void(HOST_API* AdmGroupSetInfo)(AdmDialogRef dialog, const char* groupName,
                                  int32_t positionCode);
};
typedef struct AdmDialogGroupSuite AdmDialogGroupSuite;

// "ADM Item Suite" 4.
struct AdmItemSuite {
  HostReservedProc reserved0[10];
  // Sets the procedure the dialog manager calls when the item is used.
  void(HOST_API* AdmItemSetNotifyProc)(AdmItemRef item, AdmNotifyProc proc);
  HostReservedProc reserved11;
  // The item's standard reaction; for the OK item it ends a modal dialog.
  void(HOST_API* AdmItemDefaultNotify)(AdmItemRef item,
                                       AdmNotifierRef notifier);
  HostReservedProc reserved13[59];
  // Sets the item's text; the text is copied.
  void(HOST_API* AdmItemSetText)(AdmItemRef item, const char* text);
};
typedef struct AdmItemSuite AdmItemSuite;

// "ADM Icon Suite" 1: no function of it is described; a plug-in may hold it.
struct AdmIconSuite {
  HostReservedProc reserved0;
};
typedef struct AdmIconSuite AdmIconSuite;

#define HOST_ENTRY(suite, member, n)                             \
  HOST_STATIC_ASSERT(                                            \
      offsetof(suite, member) == (n) * sizeof(HostReservedProc), \
      #suite "::" #member " sits at entry " #n)
HOST_ENTRY(SpBasicSuite, SpIsEqual, 2);
HOST_ENTRY(SpBlocksSuite, SpFreeBlock, 1);
HOST_ENTRY(SpAccessSuite, SpReleasePlugin, 1);
HOST_ENTRY(AiPreferenceSuite, AiPutBooleanPref, 1);
HOST_ENTRY(AiPreferenceSuite, AiPutIntegerPref, 3);
HOST_ENTRY(AiPreferenceSuite, AiGetStringPref, 6);
HOST_ENTRY(AiPreferenceSuite, AiPutStringPref, 7);
HOST_ENTRY(AiPreferenceSuite, AiGetPointPref, 18);
HOST_ENTRY(AiPreferenceSuite, AiPutPointPref, 19);
HOST_ENTRY(AiContextSuite, AiPopAppContext, 2);
HOST_ENTRY(AsLibSuite, AsCopyString, 6);
HOST_ENTRY(AiUserSuite, AiRealToText, 4);
HOST_ENTRY(AiUserSuite, AiTextToReal, 5);
HOST_ENTRY(AiMenuSuite, AiCheckMenuItem, 14);
HOST_ENTRY(AdmBasicSuite, AdmShowAlert, 3);
HOST_ENTRY(AdmBasicSuite, AdmGetPaletteArea, 24);
HOST_ENTRY(AdmDialogSuite, AdmDialogModal, 1);
HOST_ENTRY(AdmDialogSuite, AdmDialogDestroy, 3);
HOST_ENTRY(AdmDialogSuite, AdmDialogSetDestroyProc, 18);
HOST_ENTRY(AdmDialogSuite, AdmDialogGetUserData, 23);
HOST_ENTRY(AdmDialogSuite, AdmDialogGetPluginRef, 26);
HOST_ENTRY(AdmDialogSuite, AdmDialogShow, 30);
HOST_ENTRY(AdmDialogSuite, AdmDialogIsVisible, 31);
HOST_ENTRY(AdmDialogSuite, AdmDialogSetBoundsRect, 38);
HOST_ENTRY(AdmDialogSuite, AdmDialogGetBoundsRect, 39);
HOST_ENTRY(AdmDialogSuite, AdmDialogGetItem, 68);
HOST_ENTRY(AdmDialogGroupSuite, AdmGroupSetInfo, 2);
HOST_ENTRY(AdmItemSuite, AdmItemSetNotifyProc, 10);
HOST_ENTRY(AdmItemSuite, AdmItemDefaultNotify, 12);
HOST_ENTRY(AdmItemSuite, AdmItemSetText, 72);
#undef HOST_ENTRY
