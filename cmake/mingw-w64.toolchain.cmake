# Cross-compiles for 64-bit Windows with MinGW-w64 (Debian g++-mingw-w64-x86-64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOLMA_MINGW_PREFIX x86_64-w64-mingw32)
# The posix thread model's compiler is preferred when both are installed; the
# program uses no threads of its own, so either links.
find_program(CMAKE_CXX_COMPILER NAMES ${TOLMA_MINGW_PREFIX}-g++-posix ${TOLMA_MINGW_PREFIX}-g++)
find_program(CMAKE_C_COMPILER NAMES ${TOLMA_MINGW_PREFIX}-gcc-posix ${TOLMA_MINGW_PREFIX}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${TOLMA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TOLMA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# One self-contained executable: no MinGW run-time DLLs beside it, only the
# system's own (KERNEL32, msvcrt).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The release build carries no symbols: the executable is what a user gets.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
