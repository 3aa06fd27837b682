# SPDX-License-Identifier: MIT
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the win32 thread
# model, so nothing links against a pthread DLL).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_love_mingw x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${_love_mingw}-gcc-win32 ${_love_mingw}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_love_mingw}-g++-win32 ${_love_mingw}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_love_mingw}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${_love_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run on Windows; Wine can run them on the build host.
find_program(_love_wine NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(_love_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${_love_wine})
endif()
