# Helpers that give every folder the same shape of build.
#
#   src/A/B/CMakeLists.txt:    tavel_library(DEPS ...)        -> static library A_B
#                              tavel_program(Name SOURCES ... DEPS ...)
#   tests/A/B/CMakeLists.txt:  tavel_test(DEPS ... PROGRAMS ...) -> test binary test_A_B
#   bench/CMakeLists.txt:      tavel_benchmark(Name SOURCES ... DEPS ...)
#
# Code includes headers by their path below src/: #include "Platform/Host/HostPath.h".

function(tavel_path_name out root)
  file(RELATIVE_PATH rel ${root} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "${rel}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(tavel_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(ARG_NAME)
    set(name ${ARG_NAME})
  else()
    tavel_path_name(name ${PROJECT_SOURCE_DIR}/src)
  endif()
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src
                                            ${CMAKE_BINARY_DIR}/generated)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

function(tavel_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  if(ARG_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  endif()
endfunction()

# A GoogleTest binary for one folder of tests. PROGRAMS names the deliverables
# the tests run as subprocesses: they are built first, and the tests find them
# in TAVEL_BIN_DIR.
function(tavel_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS;PROGRAMS" ${ARGN})
  if(ARG_NAME)
    set(name ${ARG_NAME})
  else()
    tavel_path_name(name ${PROJECT_SOURCE_DIR}/tests)
    set(name test_${name})
  endif()
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TAVEL_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    TAVEL_FIXTURES_DIR="${TAVEL_FIXTURES_DIR}")
  if(ARG_PROGRAMS)
    add_dependencies(${name} ${ARG_PROGRAMS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

function(tavel_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# A benchmark of the object runtime on the release board (store hook compiled
# out). The system's libraries link the harness variant of the board, so the
# runtime and what it stands on are compiled into the benchmark itself; the
# class world comes from the test fixtures.
set(TAVEL_RUNTIME_FOLDERS
    Underpinnings/ObjectFramework Underpinnings/DataStructures Underpinnings/MemoryManager Underpinnings/Debugging
    Underpinnings/Packages Underpinnings/Kernel Underpinnings/Volumes Hardware/Basics
    Hardware/Power Runtime/Vault Communications/MailFramework ViewSystem/Announcements)

function(tavel_runtime_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  set(runtime_sources)
  foreach(folder ${TAVEL_RUNTIME_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND runtime_sources ${folder_sources})
  endforeach()
  tavel_benchmark(${name}
                  SOURCES ${ARG_SOURCES} ${runtime_sources}
                          ${PROJECT_SOURCE_DIR}/tests/ObjectWorldFixture/ObjectWorldFixture.cpp
                          ${PROJECT_SOURCE_DIR}/tests/ClassWorldFixture/ClassWorldFixture.cpp
                  DEPS Platform_BoardRelease Boot_PlatformSpecification)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endfunction()

# A libFuzzer target. libFuzzer needs clang: the target is compiled by clang
# (the build's own compiler when that is clang) from the fuzzer's source and
# the sources of the folders it names (relative to src/), instrumented, in a
# step of its own, and left out when no clang with libFuzzer is installed.
# The test of the same name runs it for a bounded time from the seed folder
# (relative to tests/fixtures); new inputs go to a folder in the build tree.
#
#   tavel_fuzz_target(Name SOURCE Fuzzer.cpp FOLDERS A/B C/D
#                     [EXCLUDE regex...] SEEDS seedfolder [SECONDS n])
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(TAVEL_CLANGXX ${CMAKE_CXX_COMPILER})
else()
  find_program(TAVEL_CLANGXX clang++)
endif()
set(TAVEL_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)
if(TAVEL_CLANGXX AND NOT DEFINED TAVEL_CLANG_HAS_LIBFUZZER)
  file(MAKE_DIRECTORY ${TAVEL_FUZZ_DIR})
  file(WRITE ${TAVEL_FUZZ_DIR}/probe.cpp
       "#include <cstddef>\n#include <cstdint>\n"
       "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(COMMAND ${TAVEL_CLANGXX} -fsanitize=fuzzer,address,undefined ${TAVEL_FUZZ_DIR}/probe.cpp
                          -o ${TAVEL_FUZZ_DIR}/probe
                  RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(TAVEL_CLANG_HAS_LIBFUZZER ON CACHE BOOL "clang can build libFuzzer targets")
  else()
    set(TAVEL_CLANG_HAS_LIBFUZZER OFF CACHE BOOL "clang can build libFuzzer targets")
  endif()
endif()

function(tavel_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE;SEEDS;SECONDS" "FOLDERS;EXCLUDE" ${ARGN})
  if(NOT (TAVEL_CLANGXX AND TAVEL_CLANG_HAS_LIBFUZZER))
    return()
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 20)
  endif()
  set(sources)
  foreach(folder ${ARG_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  set(program ${CMAKE_BINARY_DIR}/tests/${name})
  add_custom_command(
    OUTPUT ${program}
    COMMAND ${TAVEL_CLANGXX} -std=c++20 -O1 -g -w -fsanitize=fuzzer,address,undefined
            -I${PROJECT_SOURCE_DIR}/src -I${PROJECT_SOURCE_DIR}/tests -o ${program}
            ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SOURCE} ${sources}
    DEPENDS ${ARG_SOURCE} ${sources}
    COMMENT "Building the fuzz target ${name} with clang"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${program})
  set(corpus ${TAVEL_FUZZ_DIR}/${name})
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name}
           COMMAND ${program} -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048 ${corpus}
                   ${TAVEL_FIXTURES_DIR}/${ARG_SEEDS}
           WORKING_DIRECTORY ${TAVEL_FUZZ_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120)
endfunction()
