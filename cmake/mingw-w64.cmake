# Cross build of the Windows console program with Debian's mingw-w64 (g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The tests run under wine (Debian's wine), which CMake is told to run them through.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZIB_MINGW_PREFIX x86_64-w64-mingw32)

# The POSIX thread model's compilers: std::mutex and friends come with them. GoogleTest builds
# with the C compiler too.
find_program(CMAKE_CXX_COMPILER NAMES ${ZIB_MINGW_PREFIX}-g++-posix ${ZIB_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${ZIB_MINGW_PREFIX}-gcc-posix ${ZIB_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZIB_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZIB_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(ZIB_WINE NAMES wine)
if(ZIB_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZIB_WINE})
endif()
