# Cross-builds the game and its tools for 64-bit Windows with Debian's
# mingw-w64 (the posix thread model, so std::thread and std::mutex work).
# SDL2, zlib and libpng come from scripts/windeps.sh, built static into a
# prefix: KELTO_WIN_DEPS, by default build-win/deps beside this tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KELTO_WIN_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KELTO_WIN_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELTO_WIN_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KELTO_WIN_TRIPLE}-windres)
set(CMAKE_AR ${KELTO_WIN_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${KELTO_WIN_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT KELTO_WIN_DEPS)
  if(DEFINED ENV{KELTO_WIN_DEPS})
    set(KELTO_WIN_DEPS $ENV{KELTO_WIN_DEPS})
  else()
    get_filename_component(KELTO_WIN_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build-win/deps ABSOLUTE)
  endif()
endif()
set(KELTO_WIN_DEPS ${KELTO_WIN_DEPS} CACHE PATH "Prefix of the static SDL2, zlib and libpng for Windows")
# try_compile's inner projects read this file again: hand them the prefix
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELTO_WIN_DEPS)

set(CMAKE_FIND_ROOT_PATH ${KELTO_WIN_DEPS} /usr/${KELTO_WIN_TRIPLE})
set(CMAKE_PREFIX_PATH ${KELTO_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Only the static archives: a player unzips and runs, with no DLL beside
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# No libgcc, libstdc++ or winpthread DLL to ship either
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and the build's own table tool run the .exe files under Wine
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
