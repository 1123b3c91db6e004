# Builds tolma32.exe in build/win32 with MinGW-w64 when its compiler exists.
find_program(TOLMA_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(NOT TOLMA_MINGW_CXX)
  find_program(TOLMA_MINGW_CXX x86_64-w64-mingw32-g++)
endif()
if(TOLMA_MINGW_CXX AND EXISTS ${CMAKE_SOURCE_DIR}/cmake/mingw-w64.toolchain.cmake)
  include(ExternalProject)
  ExternalProject_Add(tolma_win32
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/win32
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64.toolchain.cmake
               -DCMAKE_BUILD_TYPE=Release -DTOLMA_TESTS=OFF
    CMAKE_GENERATOR Ninja
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
endif()
