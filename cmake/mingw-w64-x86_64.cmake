# 64-bit Windows from Debian's MinGW-w64 (its POSIX-threads compilers: JUCE needs std::thread). The libraries the
# Windows build links that Debian ships only for Linux are cross-built by scripts/windows.sh into QORV_WINDOWS_PREFIX.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QORV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QORV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QORV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QORV_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${QORV_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${QORV_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

set(QORV_WINDOWS_PREFIX "" CACHE PATH "Where scripts/windows.sh put the cross-built libraries")
set(CMAKE_FIND_ROOT_PATH /usr/${QORV_MINGW_TRIPLE} ${QORV_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The Windows programs run here under Wine: gtest's test discovery and CTest start them through it.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tests/support/wine-run.sh" CACHE FILEPATH "")
