# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread model, so that
# std::thread and std::mutex work). Used by `make windows`; the programs and tests it builds run
# under wine (CMAKE_CROSSCOMPILING_EMULATOR), so ctest runs them as on Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUARN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUARN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUARN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUARN_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUARN_MINGW_PREFIX})
# The Qt built for Windows by scripts/windows-qt lives in a cache folder of its own.
if(QUARN_QT_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH ${QUARN_QT_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe with no compiler runtime DLLs beside it: it runs from any folder, under wine too.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(QUARN_WINE NAMES wine wine64)
if(QUARN_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUARN_WINE})
endif()
