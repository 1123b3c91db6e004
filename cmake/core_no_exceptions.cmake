# The core as the DOS build needs it: every source outside src/platform/
# compiled with no C++ exceptions and no RTTI, with the one path's longjmp
# form (TOLMA_NO_EXCEPTIONS). A try, throw or catch left in the core fails
# this compile, and so the build. The test below builds the target, so ctest
# says it too; after a normal build it has nothing to do.
file(GLOB_RECURSE tolma_core_sources CONFIGURE_DEPENDS ${TOLMA_SRC}/*.cpp)
list(FILTER tolma_core_sources EXCLUDE REGEX "^${TOLMA_SRC}/platform/")
# TOLMA.EXE's entry reads the PSP through GS: clang -m16 code, built by the
# DOS build itself (cmake/dos.cmake).
list(FILTER tolma_core_sources EXCLUDE REGEX "/app/entry/main_dos_exe\\.cpp$")
add_library(tolma_core_no_exceptions OBJECT ${tolma_core_sources})
target_include_directories(tolma_core_no_exceptions PRIVATE ${TOLMA_SRC})
target_compile_definitions(tolma_core_no_exceptions PRIVATE TOLMA_NO_EXCEPTIONS)
# -O0: only whether it compiles counts here.
target_compile_options(tolma_core_no_exceptions PRIVATE -fno-exceptions -fno-rtti -O0)

if(TOLMA_TESTS)
  enable_testing()
  add_test(NAME core_compiles_without_exceptions
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target tolma_core_no_exceptions)
  # The one path's longjmp form run on this host: the undo steps, the jump
  # to the entry and the ending it reads.
  add_executable(ending_without_exceptions ${CMAKE_SOURCE_DIR}/tests/base/ending_without_exceptions.cpp
                                           ${TOLMA_SRC}/base/run_time_error.cpp ${TOLMA_SRC}/base/undo_list.cpp)
  target_include_directories(ending_without_exceptions PRIVATE ${TOLMA_SRC})
  target_compile_definitions(ending_without_exceptions PRIVATE TOLMA_NO_EXCEPTIONS)
  target_compile_options(ending_without_exceptions PRIVATE -fno-exceptions -fno-rtti -UNDEBUG)
  add_test(NAME ending_without_exceptions COMMAND ending_without_exceptions)
endif()
