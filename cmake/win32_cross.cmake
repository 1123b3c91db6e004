# Builds the Win32 deliverable, build/win32/tolma32.exe, with MinGW-w64 when
# its compiler exists: the same sources, cross-compiled in a tree of its own.
# With the tests, the same tree builds the helpers the Wine tests run
# (tests/win32/helpers.cmake).
find_program(TOLMA_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
if(TOLMA_MINGW_CXX AND EXISTS ${CMAKE_SOURCE_DIR}/cmake/mingw-w64.toolchain.cmake)
  set(win32_targets tolma32)
  set(win32_helpers OFF)
  if(TOLMA_TESTS)
    set(win32_helpers ON)
    list(APPEND win32_targets tolma_fake_pgp_win32 tolma_platform_probe_win32)
  endif()
  include(ExternalProject)
  ExternalProject_Add(tolma_win32
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/win32
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64.toolchain.cmake
               -DCMAKE_BUILD_TYPE=Release -DTOLMA_TESTS=OFF
               -DTOLMA_WERROR=${TOLMA_WERROR}
               -DTOLMA_WIN32_TEST_HELPERS=${win32_helpers}
               -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${CMAKE_BINARY_DIR}/win32
    CMAKE_GENERATOR Ninja
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${win32_targets}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD OFF)
  set(TOLMA_WIN32_EXE ${CMAKE_BINARY_DIR}/win32/tolma32.exe)
endif()
