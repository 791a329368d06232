# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix thread model), tested under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARNOK_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARNOK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNOK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNOK_MINGW_PREFIX}-windres)
# Resource scripts are UTF-8 (#pragma code_page(65001)): Japanese texts stay exact.
set(CMAKE_RC_FLAGS_INIT "-c 65001")

# Libraries and headers of the target only; programs (cmake, ninja, wine) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VARNOK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The host's Linux .pc files describe nothing that links into a Windows program.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${VARNOK_MINGW_PREFIX}/lib/pkgconfig)

# Static runtime: the .exe files need no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest and gtest_discover_tests run the test programs through Wine (the windows preset names
# scripts/wine-run.sh, which gives them a private prefix and keeps /dev/ttyS0 out of reach).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/wine CACHE FILEPATH "Runs the Windows programs")
