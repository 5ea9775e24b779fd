// Palette: a plug-in of this interface written in C++. A floating palette
// with one button, shown and hidden by the checked menu item "Palette"; the
// palette's place is kept in the host's preferences.
#include <host/message.h>
#include <host/names.h>
#include <host/suites.h>

namespace {

constexpr int32_t kPaletteDialog = 16200;  // palette.rc
constexpr int32_t kHideButton = 3;
constexpr char kPaletteName[] = "Palette";
constexpr char kPrefix[] = "Palette";
constexpr char kPlaceKey[] = "place";
// Between the palette and the edges of the palette area, in pixels.
constexpr int32_t kMargin = 8;

// What must outlive an unload: kept in a block the host parks in the
// message's globals field.
struct Globals {
  HostMenuItemHandle item;
};

// What the messages' handlers use, held for the length of one message.
struct MessageSuites {
  const SpBlocksSuite* blocks;
  const AiMenuSuite* menu;
  const AdmDialogSuite* dialog;
};

// What the palette's procedures use, held for the palette's life, and SP
// Access for its reference.
struct PaletteSuites {
  const SpAccessSuite* access;
  const AiMenuSuite* menu;
  const AiPreferenceSuite* preferences;
  const AdmBasicSuite* basic;
  const AdmDialogSuite* dialog;
  const AdmItemSuite* item;
};

// The palette's procedures run outside any message, with no basic suite to
// acquire through: it takes its suites and an access reference when it
// opens, in a message, and a later message gives them back. The reference
// keeps the library loaded, and this record with it, until then.
struct Palette {
  PaletteSuites suites;
  HostAccessRef access;
  HostMenuItemHandle item;  // whose mark follows the palette
  AdmDialogRef dialog;      // null once closed
  bool held;                // suites or reference not given back yet
};

MessageSuites sSuites;
Palette sPalette;

// Acquires one suite into *suite, which stays null unless that worked.
template <typename Suite>
HostError Acquire(const SpBasicSuite* basic, const char* name, int32_t version,
                  const Suite** suite) {
  const void* table = nullptr;
  HostError error = basic->SpAcquireSuite(name, version, &table);
  if (!error) *suite = static_cast<const Suite*>(table);
  return error;
}

// Gives back a suite Acquire got, and forgets it.
template <typename Suite>
void Release(const SpBasicSuite* basic, const char* name, int32_t version,
             const Suite** suite) {
  if (*suite) basic->SpReleaseSuite(name, version);
  *suite = nullptr;
}

HostError AcquireAll(const SpBasicSuite* basic, MessageSuites* s) {
  HostError error =
      Acquire(basic, kSpBlocksSuite, kSpBlocksSuiteVersion, &s->blocks);
  if (!error)
    error = Acquire(basic, kAiMenuSuite, kAiMenuSuiteVersion, &s->menu);
  if (!error)
    error = Acquire(basic, kAdmDialogSuite, kAdmDialogSuiteVersion, &s->dialog);
  return error;
}

// Gives back what AcquireAll got, even after it failed half-way.
void ReleaseAll(const SpBasicSuite* basic, MessageSuites* s) {
  Release(basic, kAdmDialogSuite, kAdmDialogSuiteVersion, &s->dialog);
  Release(basic, kAiMenuSuite, kAiMenuSuiteVersion, &s->menu);
  Release(basic, kSpBlocksSuite, kSpBlocksSuiteVersion, &s->blocks);
}

HostError AcquireAll(const SpBasicSuite* basic, PaletteSuites* s) {
  HostError error =
      Acquire(basic, kSpAccessSuite, kSpAccessSuiteVersion, &s->access);
  if (!error)
    error = Acquire(basic, kAiMenuSuite, kAiMenuSuiteVersion, &s->menu);
  if (!error)
    error = Acquire(basic, kAiPreferenceSuite, kAiPreferenceSuiteVersion,
                    &s->preferences);
  if (!error)
    error = Acquire(basic, kAdmBasicSuite, kAdmBasicSuiteVersion, &s->basic);
  if (!error)
    error = Acquire(basic, kAdmDialogSuite, kAdmDialogSuiteVersion, &s->dialog);
  if (!error)
    error = Acquire(basic, kAdmItemSuite, kAdmItemSuiteVersion, &s->item);
  return error;
}

void ReleaseAll(const SpBasicSuite* basic, PaletteSuites* s) {
  Release(basic, kAdmItemSuite, kAdmItemSuiteVersion, &s->item);
  Release(basic, kAdmDialogSuite, kAdmDialogSuiteVersion, &s->dialog);
  Release(basic, kAdmBasicSuite, kAdmBasicSuiteVersion, &s->basic);
  Release(basic, kAiPreferenceSuite, kAiPreferenceSuiteVersion,
          &s->preferences);
  Release(basic, kAiMenuSuite, kAiMenuSuiteVersion, &s->menu);
  Release(basic, kSpAccessSuite, kSpAccessSuiteVersion, &s->access);
}

HostError Startup(HostMessage* message) {
  static const unsigned char kItemText[] =
      "\x07"
      "Palette";
  HostMenuRecord record = {"Tool Palettes", kItemText};
  // A shut-down that could not free the block left it here: take it up.
  Globals* globals = static_cast<Globals*>(message->globals);
  if (!globals) {
    void* block = nullptr;
    HostError error = sSuites.blocks->SpAllocateBlock(
        static_cast<int32_t>(sizeof(Globals)), "Palette globals", &block);
    if (error) return error;
    globals = static_cast<Globals*>(block);
  }
  globals->item = nullptr;
  // The item gets "AI Update" before its menu opens, to set its mark.
  HostError error =
      sSuites.menu->AiAddMenuItem(message->pluginRef, "Palette Menu Item",
                                  &record, kAiMenuWantsUpdate, &globals->item);
  if (error && !sSuites.blocks->SpFreeBlock(globals)) globals = nullptr;
  message->globals = globals;
  return error;
}

HostError Shutdown(HostMessage* message) {
  HostError error = 0;
  if (message->globals) error = sSuites.blocks->SpFreeBlock(message->globals);
  if (!error) message->globals = nullptr;
  return error;
}

// Sums of two 32-bit values fit in 64 bits; this brings them back.
int32_t Clamped(int64_t value) {
  if (value < INT32_MIN) return INT32_MIN;
  if (value > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(value);
}

// A place stored on a larger screen may lie outside today's palette area.
bool Inside(const HostRect& area, const HostPoint& place) {
  return place.h >= area.left && place.h < area.right && place.v >= area.top &&
         place.v < area.bottom;
}

// The palette's first place: the top-right corner of the palette area, a
// margin in from its edges.
HostPoint DefaultPlace(const HostRect& area, const HostRect& bounds) {
  int64_t width = int64_t{bounds.right} - bounds.left;
  return {Clamped(int64_t{area.right} - width - kMargin),
          Clamped(int64_t{area.top} + kMargin)};
}

// `bounds` moved to `place`, its size kept.
HostRect MovedTo(const HostRect& bounds, const HostPoint& place) {
  return {place.h, place.v,
          Clamped(int64_t{place.h} + (int64_t{bounds.right} - bounds.left)),
          Clamped(int64_t{place.v} + (int64_t{bounds.bottom} - bounds.top))};
}

void HOST_API HidePressed(AdmItemRef, AdmNotifierRef) {
  sPalette.suites.dialog->AdmDialogShow(sPalette.dialog, 0);
  // No message to answer a failure: the next "AI Update" sets the mark.
  sPalette.suites.menu->AiCheckMenuItem(sPalette.item, 0);
}

void HOST_API PaletteClosed(AdmDialogRef dialog) {
  const PaletteSuites& s = sPalette.suites;
  HostRect bounds{};
  s.dialog->AdmDialogGetBoundsRect(dialog, &bounds);
  HostPoint place = {bounds.left, bounds.top};
  // Should this fail, the place stored before stays.
  s.preferences->AiPutPointPref(kPrefix, kPlaceKey, &place);
  s.menu->AiCheckMenuItem(sPalette.item, 0);
  // The suites and the reference go back in the next message.
  sPalette.dialog = nullptr;
}

// Runs inside AdmDialogCreate, on the new palette still hidden.
HostError HOST_API InitPalette(AdmDialogRef dialog) {
  const PaletteSuites& s = sPalette.suites;
  AdmItemRef hide = s.dialog->AdmDialogGetItem(dialog, kHideButton);
  if (!hide) return kHostErrNotFound;
  s.item->AdmItemSetNotifyProc(hide, HidePressed);

  // Its size in pixels, frame included, as the host draws the template.
  HostRect bounds{};
  s.dialog->AdmDialogGetBoundsRect(dialog, &bounds);
  HostRect area{};
  s.basic->AdmGetPaletteArea(&area);
  HostPoint place = DefaultPlace(area, bounds);
  HostPoint stored{};
  // Nothing stored yet reads as kHostErrNotFound; any failure keeps the
  // default.
  if (!s.preferences->AiGetPointPref(kPrefix, kPlaceKey, &stored) &&
      Inside(area, stored))
    place = stored;
  HostRect placed = MovedTo(bounds, place);
  s.dialog->AdmDialogSetBoundsRect(dialog, &placed);
  s.dialog->AdmDialogSetDestroyProc(dialog, PaletteClosed);
  return 0;
}

// In a message: gives back what a closed palette, or one that never
// opened, still holds.
void GiveBack(const SpBasicSuite* basic) {
  if (!sPalette.held || sPalette.dialog) return;
  // A refused release keeps the reference, and SP Access to give it back
  // with: the next message tries again.
  if (sPalette.access &&
      sPalette.suites.access->SpReleasePlugin(sPalette.access))
    return;
  ReleaseAll(basic, &sPalette.suites);
  sPalette = Palette{};
}

HostError OpenPalette(HostMessage* message) {
  const SpBasicSuite* basic = message->basicSuite;
  HostError error = 0;
  // What a refused release kept, the reference and its suites, serves again.
  if (!sPalette.held) {
    sPalette.held = true;
    error = AcquireAll(basic, &sPalette.suites);
    if (!error)
      error = sPalette.suites.access->SpAcquirePlugin(message->pluginRef,
                                                      &sPalette.access);
  }
  sPalette.item = message->menuItem;
  if (!error) {
    sPalette.dialog = sPalette.suites.dialog->AdmDialogCreate(
        message->pluginRef, kPaletteName, kPaletteDialog,
        kAdmStyleFloatingDockable, InitPalette, nullptr);
    // The dialog manager says no more than null: the ordinary error.
    if (!sPalette.dialog) error = kHostErrOutOfMemory;
  }
  if (error) {
    GiveBack(basic);
    return error;
  }
  // This host shows a new palette; another may leave that to the plug-in.
  sPalette.suites.dialog->AdmDialogShow(sPalette.dialog, 1);
  return 0;
}

// "AI Go": opens the palette, or shows or hides the open one.
HostError Toggle(HostMessage* message) {
  HostBoolean shown = 1;
  if (!sPalette.dialog) {
    HostError error = OpenPalette(message);
    if (error) return error;
  } else {
    shown = !sSuites.dialog->AdmDialogIsVisible(sPalette.dialog);
    sSuites.dialog->AdmDialogShow(sPalette.dialog, shown);
  }
  return sSuites.menu->AiCheckMenuItem(message->menuItem, shown);
}

// "AI Update": the mark says whether the palette is shown.
HostError Update(HostMessage* message) {
  HostBoolean shown =
      sPalette.dialog && sSuites.dialog->AdmDialogIsVisible(sPalette.dialog);
  return sSuites.menu->AiCheckMenuItem(message->menuItem, shown);
}

using Handler = HostError (*)(HostMessage* message);

// The handler of a message, or null for one that needs nothing: About, an
// item not ours, and whatever a newer host sends.
Handler HandlerOf(const char* caller, const char* selector,
                  const HostMessage* message) {
  const SpBasicSuite* basic = message->basicSuite;
  if (basic->SpIsEqual(caller, kCallerSpInterface)) {
    if (basic->SpIsEqual(selector, kSelectorStartup)) return Startup;
    if (basic->SpIsEqual(selector, kSelectorShutdown)) return Shutdown;
  } else if (basic->SpIsEqual(caller, kCallerAiMenu)) {
    const Globals* globals = static_cast<const Globals*>(message->globals);
    if (!globals || message->menuItem != globals->item) return nullptr;
    if (basic->SpIsEqual(selector, kSelectorAiGo)) return Toggle;
    if (basic->SpIsEqual(selector, kSelectorAiUpdate)) return Update;
  }
  return nullptr;
}

}  // namespace

HOST_EXPORT HostError HOST_API PaletteMain(const char* caller,
                                           const char* selector,
                                           HostMessage* message) {
  if (!caller || !selector || !message || !message->basicSuite)
    return kHostErrBadParameter;
  const SpBasicSuite* basic = message->basicSuite;
  // No host unloads the library while the palette holds its reference.
  if (basic->SpIsEqual(caller, kCallerSpAccess)) return 0;
  // The palette ends with the run, through its own suites, whatever this
  // message can acquire; its destroy procedure stores its place.
  if (sPalette.dialog && basic->SpIsEqual(caller, kCallerSpInterface) &&
      basic->SpIsEqual(selector, kSelectorShutdown)) {
    sPalette.suites.dialog->AdmDialogDestroy(sPalette.dialog);
    sPalette.dialog = nullptr;
  }
  // The user may have closed the palette since the last message.
  GiveBack(basic);
  Handler handler = HandlerOf(caller, selector, message);
  if (!handler) return 0;
  HostError error = AcquireAll(basic, &sSuites);
  if (!error) error = handler(message);
  ReleaseAll(basic, &sSuites);
  return error;
}
