# The Win32 test helpers, built in the cross tree (cmake/win32_cross.cmake)
# with the same toolchain as tolma32.exe, beside it in build/win32:
#   pgp/PGP.EXE           a stand-in PGP that logs its command line
#   platform_probe.exe    checks the Win32 file primitives on the real API
add_executable(tolma_fake_pgp_win32 ${CMAKE_CURRENT_LIST_DIR}/fake_pgp_win32.cpp)
set_target_properties(tolma_fake_pgp_win32 PROPERTIES
  OUTPUT_NAME PGP SUFFIX .EXE
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/pgp)

add_executable(tolma_platform_probe_win32 ${CMAKE_CURRENT_LIST_DIR}/platform_probe_win32.cpp)
target_link_libraries(tolma_platform_probe_win32 PRIVATE tolma_files tolma_console tolma_platform)
set_target_properties(tolma_platform_probe_win32 PROPERTIES OUTPUT_NAME platform_probe)
