# The medium-model DOS build: C++ compiled by clang for 16-bit real mode
# (-m16), assembly by nasm, and tools/dos/mmlink.py linking groups of objects
# into a DOS .EXE with several code segments and one DGROUP. Included from the
# top CMakeLists.txt in the normal tree only (not the sanitizer, fuzz or cross
# trees). TOLMA_DOS is ON when clang++, nasm, ld.lld, python3 and the i386
# C and C++ headers (Debian lib32stdc++-12-dev, libc6-dev-i386) are there.
#
#   tolma_dos_executable(<target> OUTPUT <PROG.EXE>
#     [STACK <bytes>] [SHADOW_DEPTH <far calls>] [AUTO <code bytes per segment>]
#     [INCLUDE_DIRECTORIES <dir>...] [DEFINITIONS <NAME=value>...]
#     GROUP <sources of code segment 0> [GROUP <sources of segment 1>] ...)
#
# Sources are .cpp or .asm, or objects (.o) compiled for another DOS
# executable with the same flags. Segment 0 also gets the start-up (_start); every
# segment gets the replicated runtime (memcpy, memset, memmove, memcmp,
# setjmp/longjmp, 64-bit division and shifts). The link prints each code
# segment's size, DGROUP's data, bss and stack, and the image size.

find_program(TOLMA_DOS_CXX NAMES clang++-14 clang++)
find_program(TOLMA_DOS_NASM NAMES nasm)
find_program(TOLMA_DOS_LLD NAMES ld.lld-14 ld.lld)
find_program(TOLMA_DOS_PYTHON NAMES python3)

set(TOLMA_DOS_TOOLS ${CMAKE_SOURCE_DIR}/tools/dos)
set(TOLMA_DOS_MMLINK ${TOLMA_DOS_TOOLS}/mmlink.py)
set(TOLMA_DOS_MMLINK_SOURCES ${TOLMA_DOS_MMLINK} ${TOLMA_DOS_TOOLS}/elf32.py ${TOLMA_DOS_TOOLS}/mmgen.py
                             ${TOLMA_DOS_TOOLS}/mzexe.py)
# The flags that gave the smallest 16-bit code; no exceptions, no RTTI, no
# unwind tables (there is no run-time for them in 16-bit code).
set(TOLMA_DOS_CXX_FLAGS
    -std=c++20 -m16 -march=i386 -Oz -mregparm=3 -ffreestanding -fno-pic -fno-exceptions -fno-rtti
    -fno-asynchronous-unwind-tables -fno-threadsafe-statics -ffunction-sections -fdata-sections
    -fno-addrsig -Wall -Wextra)
if(TOLMA_WERROR)
  list(APPEND TOLMA_DOS_CXX_FLAGS -Werror)
endif()

set(TOLMA_DOS OFF)
if(TOLMA_DOS_CXX AND TOLMA_DOS_NASM AND TOLMA_DOS_LLD AND TOLMA_DOS_PYTHON)
  set(probe ${CMAKE_BINARY_DIR}/dos_header_probe.cpp)
  file(WRITE ${probe} "#include <csetjmp>\n#include <cstring>\n#include <cstdint>\n")
  execute_process(COMMAND ${TOLMA_DOS_CXX} ${TOLMA_DOS_CXX_FLAGS} -fsyntax-only ${probe}
                  RESULT_VARIABLE probe_result ERROR_VARIABLE probe_error OUTPUT_QUIET)
  if(probe_result EQUAL 0)
    set(TOLMA_DOS ON)
  else()
    message(STATUS "DOS build off: the i386 C/C++ headers are missing "
                   "(lib32stdc++-12-dev, libc6-dev-i386): ${probe_error}")
  endif()
else()
  message(STATUS "DOS build off: clang++, nasm, ld.lld or python3 is missing")
endif()

# Compiles DOS sources into <var>: a list of object files under the build
# tree's dos/<name>/ folder.
function(tolma_dos_objects var name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;INCLUDE_DIRECTORIES;DEFINITIONS")
  set(includes "")
  foreach(dir ${arg_INCLUDE_DIRECTORIES})
    list(APPEND includes -I${dir})
  endforeach()
  foreach(definition ${arg_DEFINITIONS})
    list(APPEND includes -D${definition})
  endforeach()
  set(objects "")
  foreach(source ${arg_SOURCES})
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    set(object ${CMAKE_BINARY_DIR}/dos/${name}/${relative}.o)
    get_filename_component(object_dir ${object} DIRECTORY)
    if(source MATCHES "\\.asm$")
      add_custom_command(OUTPUT ${object}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
        COMMAND ${TOLMA_DOS_NASM} -f elf32 -MD ${object}.d -MT ${object} -o ${object} ${source}
        DEPENDS ${source} DEPFILE ${object}.d
        COMMENT "DOS assembling ${relative}" VERBATIM)
    else()
      add_custom_command(OUTPUT ${object}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
        COMMAND ${TOLMA_DOS_CXX} ${TOLMA_DOS_CXX_FLAGS} ${includes} -MD -MF ${object}.d -MT ${object}
                -c ${source} -o ${object}
        DEPENDS ${source} DEPFILE ${object}.d
        COMMENT "DOS compiling ${relative}" VERBATIM)
    endif()
    list(APPEND objects ${object})
  endforeach()
  set(${var} ${objects} PARENT_SCOPE)
endfunction()

# The start-up object (<start_var>) and the replicated runtime
# (<runtime_var>), compiled for <name>.
function(tolma_dos_runtime start_var runtime_var name)
  tolma_dos_objects(start ${name} SOURCES ${TOLMA_DOS_TOOLS}/runtime/start.asm ${TOLMA_DOS_TOOLS}/runtime/swap.asm)
  tolma_dos_objects(runtime ${name} SOURCES ${TOLMA_DOS_TOOLS}/runtime/memory.asm
                    ${TOLMA_DOS_TOOLS}/runtime/setjmp.asm ${TOLMA_DOS_TOOLS}/runtime/int64.asm)
  set(${start_var} ${start} PARENT_SCOPE)
  set(${runtime_var} ${runtime} PARENT_SCOPE)
endfunction()

function(tolma_dos_executable target)
  # Options come first; from the first GROUP on, each GROUP begins a code segment.
  set(options "")
  set(groups "")
  set(count -1)
  foreach(word ${ARGN})
    if(word STREQUAL "GROUP")
      math(EXPR count "${count} + 1")
      set(group_${count} "")
      list(APPEND groups ${count})
    elseif(count LESS 0)
      list(APPEND options ${word})
    else()
      list(APPEND group_${count} ${word})
    endif()
  endforeach()
  cmake_parse_arguments(arg "" "OUTPUT;STACK;SHADOW_DEPTH;AUTO" "INCLUDE_DIRECTORIES;DEFINITIONS"
                        ${options})
  if(NOT arg_OUTPUT OR count LESS 0 OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tolma_dos_executable(${target}) needs OUTPUT and at least one GROUP "
                        "(not understood: ${arg_UNPARSED_ARGUMENTS})")
  endif()
  tolma_dos_runtime(start runtime ${target})
  set(link_args "")
  set(all_objects ${start} ${runtime})
  foreach(g ${groups})
    # A group may name objects another executable compiled (.o) beside its sources.
    set(sources ${group_${g}})
    set(compiled ${group_${g}})
    list(FILTER sources EXCLUDE REGEX "\\.o$")
    list(FILTER compiled INCLUDE REGEX "\\.o$")
    tolma_dos_objects(objects ${target} SOURCES ${sources}
                      INCLUDE_DIRECTORIES ${arg_INCLUDE_DIRECTORIES} DEFINITIONS ${arg_DEFINITIONS})
    list(APPEND objects ${compiled})
    if(g EQUAL 0)
      list(PREPEND objects ${start})
    endif()
    list(APPEND link_args --group ${objects})
    list(APPEND all_objects ${objects})
  endforeach()
  list(APPEND link_args --replicate ${runtime})
  foreach(option STACK SHADOW_DEPTH AUTO)
    if(arg_${option})
      string(TOLOWER ${option} flag)
      string(REPLACE "_" "-" flag ${flag})
      list(APPEND link_args --${flag} ${arg_${option}})
    endif()
  endforeach()
  get_filename_component(output ${arg_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  add_custom_command(OUTPUT ${output}
    COMMAND ${TOLMA_DOS_PYTHON} ${TOLMA_DOS_MMLINK} --ld ${TOLMA_DOS_LLD} --nasm ${TOLMA_DOS_NASM}
            --work ${CMAKE_BINARY_DIR}/dos/${target}/link --output ${output} ${link_args}
    DEPENDS ${all_objects} ${TOLMA_DOS_MMLINK_SOURCES}
    COMMENT "DOS medium-model link ${arg_OUTPUT}" VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

# TOLMA.EXE: the core (every folder of src/ but the platform layers and the
# host programs' entries) with the DOS layer, one code segment per group of
# folders, no exceptions (the one ending path's longjmp form), the C++
# library's templates instantiated in our own objects, and a fixed arena
# for the free store.
if(TOLMA_DOS)
  set(TOLMA_DOS_ARENA_BYTES 11264)  # 2 KB of it the ending's reserve
  function(tolma_dos_sources var)
    set(sources "")
    foreach(folder ${ARGN})
      file(GLOB found CONFIGURE_DEPENDS ${TOLMA_SRC}/${folder}/*.cpp)
      list(APPEND sources ${found})
    endforeach()
    # The host form of the far block is the free store; DOS brings its own.
    list(FILTER sources EXCLUDE REGEX "/edition/windows_|/platform/far_block_free_store")
    set(${var} ${sources} PARENT_SCOPE)
  endfunction()
  # The error address rule shares base/'s segment (see error_address_dos.h).
  set(dos_near_base ${TOLMA_SRC}/platform/dos/error_address_dos.cpp)
  tolma_dos_sources(dos_segment_0 app base edition)
  list(APPEND dos_segment_0 ${TOLMA_SRC}/app/entry/main_dos_exe.cpp ${dos_near_base})
  tolma_dos_sources(dos_segment_1 console config launch)
  tolma_dos_sources(dos_segment_2 files errlog platform platform/dos)
  list(REMOVE_ITEM dos_segment_2 ${dos_near_base})
  # pgp/ alone is more than one segment: its files from message_ on go on.
  tolma_dos_sources(dos_pgp pgp)
  set(dos_segment_3 ${dos_pgp})
  list(FILTER dos_segment_3 EXCLUDE REGEX "/pgp/(message|output|pgp_|prompts|quote|recipient|run_)")
  set(dos_segment_4 ${dos_pgp})
  list(REMOVE_ITEM dos_segment_4 ${dos_segment_3})
  tolma_dos_sources(dos_segment_5 tags viewer uucode)
  set(TOLMA_DOS_STACK_BYTES 24576)
  set(dos_definitions _GLIBCXX_EXTERN_TEMPLATE=0 TOLMA_NO_EXCEPTIONS TOLMA_DOS_BUILD
                      TOLMA_DOS_ARENA_BYTES=${TOLMA_DOS_ARENA_BYTES})
  set(dos_groups "")
  foreach(segment RANGE 5)
    list(APPEND dos_groups GROUP ${dos_segment_${segment}})
  endforeach()
  tolma_dos_executable(tolma_dos OUTPUT ${CMAKE_BINARY_DIR}/TOLMA.EXE STACK ${TOLMA_DOS_STACK_BYTES}
    INCLUDE_DIRECTORIES ${TOLMA_SRC} DEFINITIONS ${dos_definitions} ${dos_groups})

  # TOLMAT.EXE: TOLMA.EXE for the DOSBox tests, never shipped. The same
  # objects, segments, stack and arena but for the key source: keys come
  # from the script KEYS.TXT in the current directory
  # (src/platform/dos/key_script_dos.h), which can also write the screen
  # to a file. Only the two files the script touches are compiled again.
  set(dos_key_script_sources ${TOLMA_SRC}/platform/dos/console_backend_dos.cpp
                             ${TOLMA_SRC}/platform/dos/key_script_dos.cpp)
  set(dos_test_groups "")
  foreach(segment RANGE 5)
    set(members "")
    foreach(source ${dos_segment_${segment}})
      if(source IN_LIST dos_key_script_sources)
        list(APPEND members ${source})
      else()
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
        list(APPEND members ${CMAKE_BINARY_DIR}/dos/tolma_dos/${relative}.o)
      endif()
    endforeach()
    list(APPEND dos_test_groups GROUP ${members})
  endforeach()
  tolma_dos_executable(tolma_dos_test OUTPUT ${CMAKE_BINARY_DIR}/TOLMAT.EXE
    STACK ${TOLMA_DOS_STACK_BYTES} INCLUDE_DIRECTORIES ${TOLMA_SRC}
    DEFINITIONS ${dos_definitions} TOLMA_DOS_KEY_SCRIPT ${dos_test_groups})
endif()
