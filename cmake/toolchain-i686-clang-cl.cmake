# Cross build for 32-bit x86 Windows in the MSVC ABI (i686-pc-windows-msvc):
# clang-cl and lld-link, no Windows SDK. The plug-in links no C runtime and
# makes no system call: what it takes of the C library comes from
# msvcrt.dll through an import library made from plugin/resources/msvcrt.def,
# and the declarations of those functions from mingw-w64's headers (Debian's
# mingw-w64-i686-dev), the only C library headers on the machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER clang-cl-14)
set(CMAKE_CXX_COMPILER clang-cl-14)
set(CMAKE_C_COMPILER_TARGET i686-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET i686-pc-windows-msvc)
set(CMAKE_LINKER lld-link-14)
set(CMAKE_AR llvm-lib-14)
set(CMAKE_RC_COMPILER llvm-rc-14)
set(CMAKE_MT llvm-mt-14)
set(CMAKE_DLLTOOL llvm-dlltool-14)
set(CMAKE_NM llvm-nm-14)
set(CMAKE_OBJDUMP llvm-objdump-14)
set(CMAKE_C_FLAGS_INIT "-imsvc /usr/i686-w64-mingw32/include")
set(CMAKE_CXX_FLAGS_INIT "-imsvc /usr/i686-w64-mingw32/include")
# No system libraries named on any link: there are none to find.
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "")
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
