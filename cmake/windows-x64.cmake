# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, for std::thread and
# std::mutex): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(UE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${UE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${UE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${UE_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${UE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One .exe that needs only what every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Tests run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
