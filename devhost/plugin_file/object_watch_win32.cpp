/*
 * Counts the windows, GDI objects, timers and hooks a plug-in leaves behind by pointing its import
 * address table at the Counted wrappers here. Each wrapper calls the real function and, on
 * success, adds or erases the handle in the newest live Ledger. A Ledger adds itself to a static
 * list when built and removes itself when destroyed. Ledger::Left joins those records with a fresh
 * enumeration of the thread's windows, drops those present at construction, those marked by
 * MarkHostWindow and the system's own, and sorts the findings by kind and text. WatchImports only
 * resolves watched functions in libraries already loaded in the process.
 */
#include <windows.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "devhost/plugin_file/object_watch.h"

namespace {

// Property name that MarkHostWindow sets and HostMade reads; its value only needs to be non-null.
const wchar_t kHostMark[] = L"quaso-devhost.own";

// The first call asks for the length including the terminator, so the string is sized one less. A
// text of only the terminator (size 1) or a failed conversion (size 0) gives an empty string with
// no second call; the second call's terminator lands in the string's own trailing null.
std::string Utf8(const wchar_t* text) {
  int size =
      WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1)
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
  return out;
}

// `Static "Broken Leftover"`: what a person recognises a window by.
std::string WindowName(HWND window) {
  // Class name and title are cut to 255 characters; a window with an empty title still gives its
  // class followed by `""`.
  wchar_t type[256] = L"", title[256] = L"";
  GetClassNameW(window, type, 256);
  GetWindowTextW(window, title, 256);
  return Utf8(type) + " \"" + Utf8(title) + "\"";
}

// Turns the hook type passed to SetWindowsHookEx into its constant's name for the finding; any
// other value falls through to the last line.
const char* HookName(int type) {
  switch (type) {
    case WH_MSGFILTER:
      return "WH_MSGFILTER";
    case WH_JOURNALRECORD:
      return "WH_JOURNALRECORD";
    case WH_JOURNALPLAYBACK:
      return "WH_JOURNALPLAYBACK";
    case WH_KEYBOARD:
      return "WH_KEYBOARD";
    case WH_GETMESSAGE:
      return "WH_GETMESSAGE";
    case WH_CALLWNDPROC:
      return "WH_CALLWNDPROC";
    case WH_CBT:
      return "WH_CBT";
    case WH_SYSMSGFILTER:
      return "WH_SYSMSGFILTER";
    case WH_MOUSE:
      return "WH_MOUSE";
    case WH_DEBUG:
      return "WH_DEBUG";
    case WH_SHELL:
      return "WH_SHELL";
    case WH_FOREGROUNDIDLE:
      return "WH_FOREGROUNDIDLE";
    case WH_CALLWNDPROCRET:
      return "WH_CALLWNDPROCRET";
    case WH_KEYBOARD_LL:
      return "WH_KEYBOARD_LL";
    case WH_MOUSE_LL:
      return "WH_MOUSE_LL";
  }
  return "an unknown type";
}

// Enumeration callback: `to` carries a std::set<HWND>* through the LPARAM, and returning TRUE
// keeps the enumeration going.
BOOL CALLBACK AddWindow(HWND window, LPARAM to) {
  reinterpret_cast<std::set<HWND>*>(to)->insert(window);
  return TRUE;
}

// EnumChildWindows already visits descendants at every depth, so one call per window covers its
// whole tree.
BOOL CALLBACK AddWithChildren(HWND window, LPARAM to) {
  AddWindow(window, to);
  EnumChildWindows(window, AddWindow, to);
  return TRUE;
}

// Every window of this thread, children and message-only ones too (those
// are nobody's children, and enumerate apart).
std::set<HWND> ThreadWindows() {
  std::set<HWND> out;
  LPARAM to = reinterpret_cast<LPARAM>(&out);
  // Reaches only this thread's top-level windows and their trees; message-only windows are
  // collected by the loop below.
  EnumThreadWindows(GetCurrentThreadId(), AddWithChildren, to);
  // FindWindowExW with the last window found as the start returns the next message-only window of
  // any thread, and null ends the loop; only this thread's are kept.
  for (HWND w = nullptr;
       (w = FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr)) != nullptr;)
    if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId())
      AddWithChildren(w, to);
  return out;
}

// A window counts as the host's when it carries the mark or its root owner does, so children and
// owned dialogs of a marked window are excluded too.
bool HostMade(HWND window) {
  return GetPropW(window, kHostMark) ||
         GetPropW(GetAncestor(window, GA_ROOTOWNER), kHostMark);
}

// Windows' own windows for a thread: the input method's, made with the
// thread's first window and again after its last went, and COM's and the
// text services', made when the thread (host or plug-in) starts them.
bool SystemMade(HWND window) {
  // Class names are compared without case; a window of any other class counts as made by someone
  // in the thread.
  static const wchar_t* const kSystemClasses[] = {
      L"IME", L"MSCTFIME UI", L"OleMainThreadWndClass", L"CicMarshalWndClass"};
  // A class name longer than 63 characters is cut and then simply fails to match.
  wchar_t type[64] = L"";
  GetClassNameW(window, type, 64);
  for (const wchar_t* system : kSystemClasses)
    if (lstrcmpiW(type, system) == 0) return true;
  return false;
}

// A timer is identified by its window and ID together; ordering by that pair lets it sit in a
// std::set and be erased with the same pair KillTimer receives.
struct Timer {
  HWND window;
  UINT_PTR id;
  bool operator<(const Timer& o) const {
    return std::make_pair(window, id) < std::make_pair(o.window, o.id);
  }
};

// Construction snapshots the thread's windows into before_. While this ledger is the newest alive,
// the wrappers fill its public members, and Left turns what remains into findings.
class Ledger : public SystemObjects {
 public:
  // The snapshot is taken before registering, so every window open now, the host's included, is
  // left out of Left's enumeration.
  Ledger() : before_(ThreadWindows()) { Live().push_back(this); }
  ~Ledger() override {
    std::vector<Ledger*>& live = Live();
    // Erasing by the position of `this` lets ledgers be destroyed in any order; whichever is then
    // last becomes Current again.
    live.erase(std::find(live.begin(), live.end(), this));
  }
  std::vector<Finding> Left() const override;

  // The newest ledger still alive counts; null when none is.
  static Ledger* Current() { return Live().empty() ? nullptr : Live().back(); }
  std::set<HWND> windows;  // made through CreateWindowEx
  // Live GDI handles mapped to the kind the wrapper named, such as "pen". A handle recorded again
  // overwrites its kind.
  std::map<HGDIOBJ, const char*> gdi;
  // Live timers; a thread timer is keyed by a null window and the ID SetTimer returned.
  std::set<Timer> timers;
  // Live hooks and their type, which becomes the finding's name.
  std::map<HHOOK, int> hooks;

 private:
  // A function-local static, so the list exists before any ledger is built regardless of static
  // initialisation order; its back is the newest ledger.
  static std::vector<Ledger*>& Live() {
    static std::vector<Ledger*> live;
    return live;
  }
  std::set<HWND> before_;
};

// Windows come from two sources: new ones found by enumeration, minus the host's and the system's,
// and those from the plug-in's own CreateWindowEx calls that still exist. The latter are kept even
// when HostMade would drop them.
std::vector<Finding> Ledger::Left() const {
  std::set<HWND> left;
  for (HWND w : ThreadWindows())
    if (!before_.count(w) && !HostMade(w) && !SystemMade(w)) left.insert(w);
  // Made through its own call, even inside one of the host's windows.
  for (HWND w : windows)
    if (IsWindow(w)) left.insert(w);
  std::vector<Finding> out;
  for (HWND w : left) {
    // A child of a window named here goes with it.
    if (left.count(GetAncestor(w, GA_PARENT))) continue;
    std::string name = WindowName(w);
    out.push_back(
        {FindingKind::kWindowLeftOpen, name,
         "window " + name + " made by the plug-in and not destroyed"});
  }
  // Each remaining GDI handle is one finding, named by its recorded kind.
  for (const auto& [object, kind] : gdi)
    out.push_back({FindingKind::kGdiObjectLeft, kind,
                   std::string("GDI object: a ") + kind +
                       " made by the plug-in and not deleted"});
  for (const Timer& t : timers) {
    // A null window marks a thread timer, reported whenever it is still recorded.
    if (!t.window) {
      out.push_back({FindingKind::kTimerLeft, "thread timer",
                     "thread timer set by the plug-in and not killed"});
    } else if (IsWindow(t.window)) {  // else it went with its window
      out.push_back({FindingKind::kTimerLeft, "window timer",
                     "window timer " + std::to_string(t.id) + " of " +
                         WindowName(t.window) +
                         " set by the plug-in and not killed"});
    }
  }
  // Each hook not unhooked through the wrapper is one finding, named by its type.
  for (const auto& [hook, type] : hooks)
    out.push_back({FindingKind::kHookLeft, HookName(type),
                   std::string("hook ") + HookName(type) +
                       " set by the plug-in and not unhooked"});
  // Handles differ from run to run; the words do not.
  std::stable_sort(
      out.begin(), out.end(), [](const Finding& a, const Finding& b) {
        // Findings are ordered by kind, then text. stable_sort keeps ties, such as two windows
        // with the same class and title, in the order they were added.
        return std::make_pair(a.kind, a.text) < std::make_pair(b.kind, b.text);
      });
  return out;
}

// --- The counting wrappers, one for each watched import ---------------------

HGDIOBJ GdiMade(HGDIOBJ object, const char* kind) {
  // A null handle means the creation failed and is not recorded; with no live ledger the result
  // just passes through.
  if (Ledger* ledger = Ledger::Current(); object && ledger)
    ledger->gdi[object] = kind;
  return object;
}

// Erasing a handle the ledger never saw does nothing, so objects made before the ledger, or by
// other code, are ignored.
void GdiGone(HGDIOBJ object) {
  if (Ledger* ledger = Ledger::Current()) ledger->gdi.erase(object);
}

// Defines Counted<name> with the real function's parameters, forwards the arguments unchanged and
// records the returned handle as `kind`. WINAPI matches the calling convention of the import the
// wrapper replaces.
#define GDI_MAKER(name, kind, params, args) \
  HGDIOBJ WINAPI Counted##name params { return GdiMade(name args, kind); }

GDI_MAKER(CreatePen, "pen", (int s, int w, COLORREF c), (s, w, c))
GDI_MAKER(CreatePenIndirect, "pen", (const LOGPEN* p), (p))
GDI_MAKER(CreateSolidBrush, "brush", (COLORREF c), (c))
GDI_MAKER(CreateBrushIndirect, "brush", (const LOGBRUSH* b), (b))
GDI_MAKER(CreateHatchBrush, "brush", (int h, COLORREF c), (h, c))
GDI_MAKER(CreatePatternBrush, "brush", (HBITMAP b), (b))
GDI_MAKER(CreateFontA, "font",
          (int a, int b, int c, int d, int e, DWORD f, DWORD g, DWORD h,
           DWORD i, DWORD j, DWORD k, DWORD l, DWORD m, LPCSTR n),
          (a, b, c, d, e, f, g, h, i, j, k, l, m, n))
GDI_MAKER(CreateFontW, "font",
          (int a, int b, int c, int d, int e, DWORD f, DWORD g, DWORD h,
           DWORD i, DWORD j, DWORD k, DWORD l, DWORD m, LPCWSTR n),
          (a, b, c, d, e, f, g, h, i, j, k, l, m, n))
GDI_MAKER(CreateFontIndirectA, "font", (const LOGFONTA* f), (f))
GDI_MAKER(CreateFontIndirectW, "font", (const LOGFONTW* f), (f))
GDI_MAKER(CreateBitmap, "bitmap",
          (int w, int h, UINT planes, UINT bits, const void* data),
          (w, h, planes, bits, data))
GDI_MAKER(CreateBitmapIndirect, "bitmap", (const BITMAP* b), (b))
GDI_MAKER(CreateCompatibleBitmap, "bitmap", (HDC dc, int w, int h), (dc, w, h))
GDI_MAKER(CreateDIBSection, "bitmap",
          (HDC dc, const BITMAPINFO* info, UINT use, void** bits, HANDLE s,
           DWORD at),
          (dc, info, use, bits, s, at))
GDI_MAKER(CreateDIBitmap, "bitmap",
          (HDC dc, const BITMAPINFOHEADER* h, DWORD init, const void* bits,
           const BITMAPINFO* info, UINT use),
          (dc, h, init, bits, info, use))
GDI_MAKER(CreateCompatibleDC, "device context", (HDC dc), (dc))
GDI_MAKER(CreateDCA, "device context",
          (LPCSTR a, LPCSTR b, LPCSTR c, const DEVMODEA* d), (a, b, c, d))
GDI_MAKER(CreateDCW, "device context",
          (LPCWSTR a, LPCWSTR b, LPCWSTR c, const DEVMODEW* d), (a, b, c, d))
GDI_MAKER(CreateRectRgn, "region", (int a, int b, int c, int d), (a, b, c, d))
GDI_MAKER(CreateRectRgnIndirect, "region", (const RECT* r), (r))
GDI_MAKER(CreateEllipticRgn, "region", (int a, int b, int c, int d),
          (a, b, c, d))
GDI_MAKER(CreateEllipticRgnIndirect, "region", (const RECT* r), (r))
GDI_MAKER(CreateRoundRectRgn, "region",
          (int a, int b, int c, int d, int e, int f), (a, b, c, d, e, f))
GDI_MAKER(CreatePolygonRgn, "region", (const POINT* p, int n, int mode),
          (p, n, mode))
GDI_MAKER(CreatePalette, "palette", (const LOGPALETTE* p), (p))
GDI_MAKER(LoadBitmapA, "bitmap", (HINSTANCE m, LPCSTR n), (m, n))
GDI_MAKER(LoadBitmapW, "bitmap", (HINSTANCE m, LPCWSTR n), (m, n))

// A shared image is the system's; icons and cursors are not counted.
HANDLE ImageMade(HANDLE image, UINT type, UINT flags) {
  // Only bitmaps loaded without LR_SHARED are recorded; an icon or cursor, or a bitmap loaded with
  // LR_SHARED, passes through uncounted. A null result is dropped inside GdiMade.
  if (type == IMAGE_BITMAP && !(flags & LR_SHARED)) GdiMade(image, "bitmap");
  return image;
}
HANDLE WINAPI CountedLoadImageA(HINSTANCE m, LPCSTR n, UINT type, int w, int h,
                                UINT flags) {
  return ImageMade(LoadImageA(m, n, type, w, h, flags), type, flags);
}
HANDLE WINAPI CountedLoadImageW(HINSTANCE m, LPCWSTR n, UINT type, int w, int h,
                                UINT flags) {
  return ImageMade(LoadImageW(m, n, type, w, h, flags), type, flags);
}

// The object is forgotten only after the real delete succeeds, so one whose delete failed is still
// reported.
BOOL WINAPI CountedDeleteObject(HGDIOBJ object) {
  BOOL done = DeleteObject(object);
  if (done) GdiGone(object);
  return done;
}
// Device contexts from CreateCompatibleDC or CreateDC are recorded in the same map and leave it
// through DeleteDC rather than DeleteObject.
BOOL WINAPI CountedDeleteDC(HDC dc) {
  BOOL done = DeleteDC(dc);
  if (done) GdiGone(dc);
  return done;
}
// The region given to a window is the system's from then on.
int WINAPI CountedSetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  // A nonzero result means success; a null region clears the window's region and there is nothing
  // to forget.
  int done = SetWindowRgn(window, region, redraw);
  if (done && region) GdiGone(region);
  return done;
}

// Records successful CreateWindowEx results. Left checks IsWindow again, so a window destroyed
// some other way, for example with its parent, is not reported.
HWND WindowMade(HWND window) {
  if (Ledger* ledger = Ledger::Current(); window && ledger)
    ledger->windows.insert(window);
  return window;
}
HWND WINAPI CountedCreateWindowExA(DWORD ex, LPCSTR type, LPCSTR title,
                                   DWORD style, int x, int y, int w, int h,
                                   HWND parent, HMENU menu, HINSTANCE module,
                                   LPVOID data) {
  return WindowMade(CreateWindowExA(ex, type, title, style, x, y, w, h, parent,
                                    menu, module, data));
}
HWND WINAPI CountedCreateWindowExW(DWORD ex, LPCWSTR type, LPCWSTR title,
                                   DWORD style, int x, int y, int w, int h,
                                   HWND parent, HMENU menu, HINSTANCE module,
                                   LPVOID data) {
  return WindowMade(CreateWindowExW(ex, type, title, style, x, y, w, h, parent,
                                    menu, module, data));
}
BOOL WINAPI CountedDestroyWindow(HWND window) {
  BOOL done = DestroyWindow(window);
  // Erased only after a successful destroy. Children that go with the window stay recorded but
  // fail IsWindow in Left.
  if (Ledger* ledger = Ledger::Current(); done && ledger)
    ledger->windows.erase(window);
  return done;
}

UINT_PTR WINAPI CountedSetTimer(HWND window, UINT_PTR id, UINT ms,
                                TIMERPROC proc) {
  // SetTimer returns 0 on failure and nothing is recorded. SetTimer(hwnd, 7, …) records {hwnd, 7};
  // SetTimer(nullptr, 0, …) returning 0x1234 records {null, 0x1234}.
  UINT_PTR made = SetTimer(window, id, ms, proc);
  // A window's timer keeps the plug-in's ID; a thread's gets one.
  if (Ledger* ledger = Ledger::Current(); made && ledger)
    ledger->timers.insert({window, window ? id : made});
  return made;
}
BOOL WINAPI CountedKillTimer(HWND window, UINT_PTR id) {
  // A thread timer is killed by the ID SetTimer returned, which is the key stored for it.
  BOOL done = KillTimer(window, id);
  if (Ledger* ledger = Ledger::Current(); done && ledger)
    ledger->timers.erase({window, id});
  return done;
}

// A hook is recorded only if SetWindowsHookEx succeeded and a ledger is alive; the requested type
// is kept for the report.
HHOOK HookMade(HHOOK hook, int type) {
  if (Ledger* ledger = Ledger::Current(); hook && ledger)
    ledger->hooks[hook] = type;
  return hook;
}
HHOOK WINAPI CountedSetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE module,
                                      DWORD thread) {
  return HookMade(SetWindowsHookExA(type, proc, module, thread), type);
}
HHOOK WINAPI CountedSetWindowsHookExW(int type, HOOKPROC proc, HINSTANCE module,
                                      DWORD thread) {
  return HookMade(SetWindowsHookExW(type, proc, module, thread), type);
}
BOOL WINAPI CountedUnhookWindowsHookEx(HHOOK hook) {
  // The hook is forgotten only when the real unhook succeeds.
  BOOL done = UnhookWindowsHookEx(hook);
  if (Ledger* ledger = Ledger::Current(); done && ledger)
    ledger->hooks.erase(hook);
  return done;
}

using Watched = WatchedImport;

// A table entry holds the DLL name, the function name as text and its Counted wrapper's address,
// so each listed name needs a Counted function above.
#define WATCH(library, name) \
  { library, #name, reinterpret_cast<void*>(Counted##name) }
// Each entry's library is where RealAddresses looks the name up; the position in this table is
// also its index in the addresses RealAddresses returns.
const Watched kWatched[] = {
    WATCH("gdi32.dll", CreatePen),
    WATCH("gdi32.dll", CreatePenIndirect),
    WATCH("gdi32.dll", CreateSolidBrush),
    WATCH("gdi32.dll", CreateBrushIndirect),
    WATCH("gdi32.dll", CreateHatchBrush),
    WATCH("gdi32.dll", CreatePatternBrush),
    WATCH("gdi32.dll", CreateFontA),
    WATCH("gdi32.dll", CreateFontW),
    WATCH("gdi32.dll", CreateFontIndirectA),
    WATCH("gdi32.dll", CreateFontIndirectW),
    WATCH("gdi32.dll", CreateBitmap),
    WATCH("gdi32.dll", CreateBitmapIndirect),
    WATCH("gdi32.dll", CreateCompatibleBitmap),
    WATCH("gdi32.dll", CreateDIBSection),
    WATCH("gdi32.dll", CreateDIBitmap),
    WATCH("gdi32.dll", CreateCompatibleDC),
    WATCH("gdi32.dll", CreateDCA),
    WATCH("gdi32.dll", CreateDCW),
    WATCH("gdi32.dll", CreateRectRgn),
    WATCH("gdi32.dll", CreateRectRgnIndirect),
    WATCH("gdi32.dll", CreateEllipticRgn),
    WATCH("gdi32.dll", CreateEllipticRgnIndirect),
    WATCH("gdi32.dll", CreateRoundRectRgn),
    WATCH("gdi32.dll", CreatePolygonRgn),
    WATCH("gdi32.dll", CreatePalette),
    WATCH("gdi32.dll", DeleteObject),
    WATCH("gdi32.dll", DeleteDC),
    WATCH("user32.dll", LoadBitmapA),
    WATCH("user32.dll", LoadBitmapW),
    WATCH("user32.dll", LoadImageA),
    WATCH("user32.dll", LoadImageW),
    WATCH("user32.dll", SetWindowRgn),
    WATCH("user32.dll", CreateWindowExA),
    WATCH("user32.dll", CreateWindowExW),
    WATCH("user32.dll", DestroyWindow),
    WATCH("user32.dll", SetTimer),
    WATCH("user32.dll", KillTimer),
    WATCH("user32.dll", SetWindowsHookExA),
    WATCH("user32.dll", SetWindowsHookExW),
    WATCH("user32.dll", UnhookWindowsHookEx),
};
constexpr size_t kWatchedCount = sizeof kWatched / sizeof kWatched[0];

// Every watched import: the objects' calls, then the runtime's heap.
std::vector<Watched> AllWatched() {
  std::vector<Watched> all(kWatched, kWatched + kWatchedCount);
  size_t count = 0;
  // `count` receives the length of the runtime heap's table, which is appended after the object
  // calls.
  const Watched* heap = RuntimeHeapImports(&count);
  all.insert(all.end(), heap, heap + count);
  return all;
}

// Where the loader binds each watched import: the address GetProcAddress
// gives, forwarders followed as the loader follows them. A library the
// host has not loaded (a runtime the plug-in brings) is looked up when the
// plug-in's load has brought it.
const std::vector<const void*>& RealAddresses(const std::vector<Watched>& all) {
  // Kept across calls and indexed like `all`. Entries still null are retried on each call, so a
  // library loaded later is resolved then. A name its library does not export stays null and is
  // never patched.
  static std::vector<const void*> real;
  real.resize(all.size());
  for (size_t i = 0; i < all.size(); ++i)
    if (!real[i])
      if (HMODULE library = GetModuleHandleA(all[i].library))
        real[i] =
            reinterpret_cast<const void*>(GetProcAddress(library, all[i].name));
  return real;
}

}  // namespace

// Each call starts a ledger that is Current until it is destroyed or a newer one is made.
std::unique_ptr<SystemObjects> NewObjectLedger() {
  return std::make_unique<Ledger>();
}

void MarkHostWindow(void* window) {
  // Any non-null value works, since HostMade only tests GetPropW's result.
  SetPropW(static_cast<HWND>(window), kHostMark, reinterpret_cast<HANDLE>(1));
}

// Walks the import descriptors of a module the loader has already mapped, so RVAs are added to the
// base directly. An image without an import directory needs nothing and succeeds.
bool WatchImports(void* module, std::string* why) {
  auto* base = static_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return true;
  // Built once, on the first call; RealAddresses fills what it can on every call.
  static const std::vector<Watched> all = AllWatched();
  const std::vector<const void*>& real = RealAddresses(all);
  // By address, not name: a library bound by ordinal or through another
  // DLL's forwarder still lands on the same function.
  for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(
           base + imports.VirtualAddress);
       library->Name != 0; ++library) {
    // FirstThunk is the address table the loader filled with bound addresses; a null slot ends one
    // library's list.
    for (auto* slot = reinterpret_cast<void**>(base + library->FirstThunk);
         *slot; ++slot) {
      for (size_t i = 0; i < all.size(); ++i) {
        // A slot matching no resolved address is left alone. Once patched, a slot holds a wrapper
        // that no real address equals, so only the first matching entry applies.
        if (!real[i] || *slot != real[i]) continue;
        DWORD was = 0;
        // The table may sit in read-only pages, so they are opened for one pointer only and given
        // back their old protection after the write. If opening fails, the function returns at
        // once.
        if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was)) {
          *why = std::string("cannot watch the plug-in's calls of ") +
                 all[i].name + ": its import table cannot be written (" +
                 "error " + std::to_string(GetLastError()) + ")";
          return false;
        }
        *slot = all[i].wrapper;
        VirtualProtect(slot, sizeof *slot, was, &was);
      }
    }
  }
  return true;
}
