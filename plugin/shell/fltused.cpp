// MSVC-ABI builds only. Compilers for that ABI mark every object that uses
// floating point with a reference to _fltused, which the C runtime defines
// to bring in its floating-point start-up. The plug-in links no C runtime
// and needs no start-up (its float conversions use the x87 unit as Windows
// leaves it), so the mark is met here.
extern "C" const int _fltused = 0;
