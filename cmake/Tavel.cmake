# Helpers that give every folder the same shape of build.
#
#   src/A/B/CMakeLists.txt:    tavel_library(DEPS ...)        -> static library A_B
#                              tavel_program(Name SOURCES ... DEPS ...)
#                              tavel_core_folder()            -> its sources join the library Core
#   tests/A/B/CMakeLists.txt:  tavel_test(DEPS ... PROGRAMS ...) -> test binary test_A_B
#   bench/CMakeLists.txt:      tavel_benchmark(Name SOURCES ... DEPS ...)
#
# Code includes headers by their path below src/: #include "Platform/Host/HostPath.h".
#
# The link graph is the architecture. Each library names what it links, and
# its code includes only headers of the libraries it links (directly or
# through them), and a library links none of a higher layer (the layers are
# declared in the top CMakeLists.txt): a step of the build checks both
# against a manifest of the targets written at the end of the configuration.
#
# Libraries whose code reads simulated memory come in two variants: A_B over
# the board without the store hook's harness, which is what ships (the
# simulator, the device image and their benchmarks link it), and A_B_Harness
# over the board with the harness (power-loss injector, reset points), which
# only tests link. The harness variant links the harness variants of its
# dependencies where they exist; tavel_test and tavel_test_library choose
# them for the names they are given, so a test names the plain libraries.

function(tavel_path_name out root)
  file(RELATIVE_PATH rel ${root} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "${rel}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# Records a target for the include check: the files it compiles or owns and
# the libraries it links. OWNS names the folders below src/ whose headers
# belong to the target. LAYER_OF: for a library or program of the system,
# the name by which its layer is found (a program's is its folder's): it
# links only its own layer and those below (tests and benchmarks may link
# anything).
function(tavel_record_target name)
  cmake_parse_arguments(ARG "" "LAYER_OF" "FILES;DEPS;OWNS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TAVEL_TARGETS ${name})
  if(ARG_LAYER_OF)
    set_property(GLOBAL PROPERTY TAVEL_TARGET_${name}_LAYER_OF ${ARG_LAYER_OF})
  endif()
  set_property(GLOBAL APPEND PROPERTY TAVEL_TARGET_${name}_FILES ${ARG_FILES})
  set_property(GLOBAL APPEND PROPERTY TAVEL_TARGET_${name}_DEPS ${ARG_DEPS})
  foreach(folder ${ARG_OWNS})
    set_property(GLOBAL PROPERTY TAVEL_FOLDER_OWNER_${folder} ${name})
    set_property(GLOBAL APPEND PROPERTY TAVEL_OWNED_FOLDERS ${folder})
  endforeach()
endfunction()

# The source files of the current folder and its headers.
function(tavel_folder_files out)
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.l ${CMAKE_CURRENT_SOURCE_DIR}/*.y)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(tavel_source_folder out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} ${rel} PARENT_SCOPE)
endfunction()

# The harness variants of a dependency list, chosen when the build is generated.
function(tavel_harness_deps out)
  set(deps)
  foreach(dep ${ARGN})
    list(APPEND deps "$<IF:$<TARGET_EXISTS:${dep}_Harness>,${dep}_Harness,${dep}>")
  endforeach()
  set(${out} ${deps} PARENT_SCOPE)
endfunction()

function(tavel_add_static name variant)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  if(ARG_DEPS)
    if(variant STREQUAL "HARNESS")
      tavel_harness_deps(harness_deps ${ARG_DEPS})
      target_link_libraries(${name} PUBLIC ${harness_deps})
    else()
      target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
  endif()
endfunction()

# Both variants of a BOARD library are built only where something links them:
# the harness variant for the tests, the shipping one for the programs and
# benchmarks (so that a build without benchmarks, as under the sanitizers,
# compiles the core once).
function(tavel_build_variants_when_linked name)
  set_target_properties(${name} ${name}_Harness PROPERTIES EXCLUDE_FROM_ALL ON)
endfunction()

# BOARD: the library reads simulated memory (or links one that does) and gets
# a harness variant for the tests. A library that links a BOARD library must
# be one itself, or a test would link both boards (checked at the end of the
# configuration).
function(tavel_library)
  cmake_parse_arguments(ARG "BOARD" "NAME" "SOURCES;DEPS" ${ARGN})
  if(ARG_NAME)
    set(name ${ARG_NAME})
  else()
    tavel_path_name(name ${PROJECT_SOURCE_DIR}/src)
  endif()
  if(ARG_SOURCES)
    # The folder's other sources belong to its programs.
    file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.l
         ${CMAKE_CURRENT_SOURCE_DIR}/*.y)
    foreach(source ${ARG_SOURCES})
      if(IS_ABSOLUTE ${source})
        list(APPEND files ${source})
      else()
        list(APPEND files ${CMAKE_CURRENT_SOURCE_DIR}/${source})
      endif()
    endforeach()
  else()
    tavel_folder_files(files)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  tavel_add_static(${name} SHIPPING SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})
  if(ARG_BOARD)
    tavel_add_static(${name}_Harness HARNESS SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})
    tavel_build_variants_when_linked(${name})
    set_property(GLOBAL APPEND PROPERTY TAVEL_BOARD_LIBRARIES ${name})
  endif()
  set_property(GLOBAL APPEND PROPERTY TAVEL_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY TAVEL_LIBRARY_${name}_DEPS ${ARG_DEPS})
  tavel_source_folder(folder)
  tavel_record_target(${name} LAYER_OF ${name} FILES ${files} DEPS ${ARG_DEPS} OWNS ${folder})
endfunction()

# A library of the soft modem: integers only, so on x86-64 it is compiled
# without the vector registers and any floating-point value fails the build.
function(tavel_softmodem_library)
  tavel_library(${ARGN})
  tavel_path_name(name ${PROJECT_SOURCE_DIR}/src)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    target_compile_options(${name} PRIVATE -mgeneral-regs-only)
  endif()
endfunction()

# The operating system's core (the object runtime, memory manager, kernel and
# object store) is one library, Core, because its parts call one another in
# every direction; its folders keep the system's layout. tavel_core_library
# declares it with what it links, before the folders are added; each folder
# of the core then adds its sources with tavel_core_folder().
function(tavel_core_library)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  tavel_add_static(Core SHIPPING DEPS ${ARG_DEPS})
  tavel_add_static(Core_Harness HARNESS DEPS ${ARG_DEPS})
  tavel_build_variants_when_linked(Core)
  set_property(GLOBAL APPEND PROPERTY TAVEL_BOARD_LIBRARIES Core)
  tavel_record_target(Core LAYER_OF Core DEPS ${ARG_DEPS})
endfunction()

function(tavel_core_folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  target_sources(Core PRIVATE ${sources})
  target_sources(Core_Harness PRIVATE ${sources})
  tavel_folder_files(files)
  tavel_source_folder(folder)
  tavel_record_target(Core FILES ${files} OWNS ${folder})
endfunction()

# A header-only library made with add_library(... INTERFACE) in the folder.
function(tavel_interface_folder name)
  tavel_folder_files(files)
  tavel_source_folder(folder)
  tavel_record_target(${name} LAYER_OF ${name} FILES ${files} OWNS ${folder})
endfunction()

function(tavel_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  if(ARG_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  endif()
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  # A program is in its folder's layer; one beside the tests is a test tool,
  # in no layer.
  tavel_path_name(folder_name ${PROJECT_SOURCE_DIR}/src)
  if(folder_name MATCHES "^\\.\\.")
    tavel_record_target(${name} FILES ${ARG_SOURCES} DEPS ${ARG_DEPS})
  else()
    tavel_record_target(${name} LAYER_OF ${folder_name} FILES ${ARG_SOURCES} DEPS ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY TAVEL_PROGRAMS ${name})
endfunction()

# The target `programs` builds every deliverable program and nothing else (no
# tests, no benchmarks): what scripts/run needs.
function(tavel_add_programs_target)
  get_property(programs GLOBAL PROPERTY TAVEL_PROGRAMS)
  # and what they need beside them (the simulator's system image).
  get_property(parts GLOBAL PROPERTY TAVEL_PROGRAM_PARTS)
  add_custom_target(programs)
  if(programs OR parts)
    add_dependencies(programs ${programs} ${parts})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tavel_add_programs_target)

# Paths of this build that test and benchmark code reads:
# tavel_path_definitions(target NAME value [NAME value]...) makes each NAME a
# macro answering its value as a C string. The values live in one generated
# source per target and the macros in a generated header that names no path,
# so the compile lines of the target's other sources are the same in every
# build folder and checkout, and the compiler cache serves them all. Values
# may hold generator expressions; a target may be given paths several times
# in its folder (the files are written when the folder has been read).
function(tavel_path_definitions target)
  get_target_property(pairs ${target} TAVEL_PATHS)
  if(NOT pairs)
    set(pairs)
    # A deferred call reads its arguments when it runs: name the target now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL tavel_write_path_definitions [[${target}]])")
  endif()
  list(APPEND pairs ${ARGN})
  set_target_properties(${target} PROPERTIES TAVEL_PATHS "${pairs}")
endfunction()

function(tavel_write_path_definitions target)
  get_target_property(pairs ${target} TAVEL_PATHS)
  set(folder ${CMAKE_BINARY_DIR}/paths)
  set(header "#pragma once\n// Generated: paths of this build, defined in ${target}_paths.cpp.\n")
  set(source "// Generated: paths of this build.\n")
  while(pairs)
    list(POP_FRONT pairs name value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(APPEND header "namespace tavel_build_paths { extern const char* const ${name}_value; }\n"
                         "#define ${name} (::tavel_build_paths::${name}_value)\n")
    string(APPEND source "namespace tavel_build_paths { extern const char* const ${name}_value = \"${value}\"; }\n")
  endwhile()
  file(GENERATE OUTPUT ${folder}/${target}_paths.h CONTENT "${header}")
  file(GENERATE OUTPUT ${folder}/${target}_paths.cpp CONTENT "${source}")
  target_sources(${target} PRIVATE ${folder}/${target}_paths.cpp)
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${folder}/${target}_paths.h>")
endfunction()

# GoogleTest's header, precompiled once for all the test binaries: parsing
# it is much of what a small test file costs. Each test binary's compiles
# include it first, ahead of the forced include of the build's paths
# (CMake's own reuse of a precompiled header would name it after that
# include, where GCC can no longer use it). It is made twice: as the test
# binaries are compiled, and with _REENTRANT defined, as the binaries that
# take the window library's flags are. GCC, given a folder of precompiled
# forms beside the header, takes the one made for the compile's own flags;
# a compile that fits neither reads the header itself, quietly: the same
# result, a little slower.
# Off by default: a compiler cache serves a compile that reads a
# precompiled header only when told to overlook its macros, and the header
# is a large file of this build folder, not shared between checkouts.
function(tavel_test_precompiled_header target)
  # GCC finds the precompiled forms beside the header that -include names;
  # other compilers are given it differently, and build without it.
  if(NOT TAVEL_PRECOMPILED_HEADERS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(folder ${CMAKE_BINARY_DIR}/TestPrecompiledHeader)
  set(header ${folder}/TestHeader.hxx)
  if(NOT TARGET TestPrecompiledHeader)
    # The forms, each where the build writes the header of a target that
    # precompiles one, are linked into the folder beside the header.
    file(MAKE_DIRECTORY ${header}.gch)
    file(CONFIGURE OUTPUT ${header} CONTENT "#pragma GCC system_header\n#ifdef __cplusplus\n#include <gtest/gtest.h>\n#endif\n")
    # Under the sanitizers the test binaries' own sources are unoptimised
    # (tavel_unoptimised_test_sources) and the test libraries not: GCC takes
    # only a form made with the same optimisation, so both are made.
    set(forms Plain Reentrant)
    if(TAVEL_SANITIZE)
      list(APPEND forms PlainUnoptimised ReentrantUnoptimised)
    endif()
    set(makers)
    foreach(form ${forms})
      if(form STREQUAL "Plain")
        set(maker TestPrecompiledHeader)
      else()
        set(maker TestPrecompiledHeader${form})
      endif()
      list(APPEND makers ${maker})
      add_library(${maker} OBJECT ${PROJECT_SOURCE_DIR}/tests/TestSupport/PrecompiledHeader.cpp)
      target_link_libraries(${maker} PRIVATE GTest::gtest)
      target_precompile_headers(${maker} PRIVATE <gtest/gtest.h>)
      if(form MATCHES "^Reentrant")
        target_compile_options(${maker} PRIVATE -D_REENTRANT)
      endif()
      if(form MATCHES "Unoptimised$")
        target_compile_options(${maker} PRIVATE -O0)
      endif()
      get_target_property(binary ${maker} BINARY_DIR)
      file(CREATE_LINK ${binary}/CMakeFiles/${maker}.dir/cmake_pch.hxx.gch ${header}.gch/${form}.gch SYMBOLIC)
    endforeach()
    set_property(GLOBAL PROPERTY TAVEL_TEST_HEADER_MAKERS ${makers})
  endif()
  target_compile_options(${target} BEFORE PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${header}>")
  get_property(makers GLOBAL PROPERTY TAVEL_TEST_HEADER_MAKERS)
  add_dependencies(${target} ${makers})
  # GCC before 13 drops the standard library's own "#pragma GCC diagnostic"
  # from a precompiled header, and its inlined string copies then warn as
  # the pragmas would have kept them from doing. A configuration without
  # the precompiled header (the device build in CI) keeps these warnings
  # on the tests' code.
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()

# Under the sanitizers the system and the test libraries are optimised
# (-O1), for the long sweeps that run through them; a test binary's own
# sources, which mostly set up and compare, are compiled a quarter to a
# third faster without it. The soft modem's tests stay optimised: they
# simulate the telephone line (noise, offsets, the far modem) in their own
# code, which runs half again as long unoptimised.
function(tavel_unoptimised_test_sources target)
  if(TAVEL_SANITIZE AND NOT target MATCHES "^test_softmodem")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# A GoogleTest binary for one folder of tests. PROGRAMS names the deliverables
# the tests run as subprocesses: they are built first, and the tests find them
# in TAVEL_BIN_DIR. TIMEOUT gives every test of the binary that limit in
# seconds (for tests that wait through real time-outs). A parameterized or
# typed test keeps GoogleTest's own name: a printed parameter or type would
# put spaces in it, and ctest keeps no run times for such names (see
# scripts/ctest-costs).
function(tavel_test)
  cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "SOURCES;DEPS;PROGRAMS;PATHS" ${ARGN})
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
  set_property(GLOBAL APPEND PROPERTY TAVEL_TEST_BINARIES ${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  tavel_harness_deps(harness_deps ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE ${harness_deps} GTest::gmock GTest::gtest_main)
  tavel_test_precompiled_header(${name})
  tavel_unoptimised_test_sources(${name})
  tavel_path_definitions(${name} TAVEL_BIN_DIR ${CMAKE_BINARY_DIR}/bin TAVEL_FIXTURES_DIR ${TAVEL_FIXTURES_DIR}
                                 ${ARG_PATHS})
  # The tests run under an emulator's user mode (the cross-compiled
  # configuration), where a few host services behave apart.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    target_compile_definitions(${name} PRIVATE TAVEL_UNDER_EMULATOR)
  endif()
  if(ARG_PROGRAMS)
    add_dependencies(${name} ${ARG_PROGRAMS})
  endif()
  if(ARG_TIMEOUT)
    # Under an emulator a test takes many times as long, and a few times as
    # long in the unoptimised build under the sanitizers.
    if(CMAKE_CROSSCOMPILING_EMULATOR)
      math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 4")
    elseif(TAVEL_SANITIZE OR TAVEL_THREAD_SANITIZE)
      math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_TYPES NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_TYPES NO_PRETTY_VALUES)
  endif()
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  tavel_record_target(${name} FILES ${ARG_SOURCES} DEPS ${ARG_DEPS})
endfunction()

# The names in a target's link properties as CMake has them (generator
# expressions and harness variants included), for the walks below.
function(tavel_link_property_names out target)
  set(names)
  get_target_property(type ${target} TYPE)
  set(properties INTERFACE_LINK_LIBRARIES)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    list(APPEND properties LINK_LIBRARIES)
  endif()
  foreach(property ${properties})
    get_target_property(libraries ${target} ${property})
    if(libraries)
      string(REGEX MATCHALL "[A-Za-z0-9_]+(::[A-Za-z0-9_]+)?" found "${libraries}")
      list(APPEND names ${found})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Whether `target` links `wanted`, itself or through anything it links, as
# CMake has the links (harness variants and generator expressions included).
# The answers are kept, so that asking for every test binary walks each
# library once.
function(tavel_links_through out target wanted)
  get_property(known GLOBAL PROPERTY TAVEL_LINKS_${wanted}_${target} SET)
  if(known)
    get_property(answer GLOBAL PROPERTY TAVEL_LINKS_${wanted}_${target})
    set(${out} ${answer} PARENT_SCOPE)
    return()
  endif()
  # Asked again while being answered (a cycle of static libraries): no.
  set_property(GLOBAL PROPERTY TAVEL_LINKS_${wanted}_${target} FALSE)
  set(answer FALSE)
  if(target STREQUAL wanted)
    set(answer TRUE)
  elseif(TARGET ${target})
    tavel_link_property_names(names ${target})
    foreach(name ${names})
      if(TARGET ${name} AND NOT name STREQUAL target)
        tavel_links_through(linked ${name} ${wanted})
        if(linked)
          set(answer TRUE)
          break()
        endif()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY TAVEL_LINKS_${wanted}_${target} ${answer})
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

# The device build differs from the simulator's only in the code that sees
# its flag, which comes through Boot_PlatformSpecification. A test binary
# that links nothing of that (the kit's tools, the soft modem, the desktop
# programs) would run in the device build exactly the code the simulator
# build's run of it tested: there it is neither built nor listed.
function(tavel_drop_tests_the_device_flag_misses)
  get_property(tests GLOBAL PROPERTY TAVEL_TEST_BINARIES)
  set(dropped 0)
  foreach(test ${tests})
    # The programs it runs count too (the device program's own tests link
    # nothing of the system).
    get_target_property(programs ${test} MANUALLY_ADDED_DEPENDENCIES)
    set(reached FALSE)
    foreach(target ${test} ${programs})
      if(TARGET ${target})
        tavel_links_through(reached ${target} Boot_PlatformSpecification)
      endif()
      if(reached)
        break()
      endif()
    endforeach()
    if(reached)
      continue()
    endif()
    set_property(TARGET ${test} PROPERTY EXCLUDE_FROM_ALL TRUE)
    get_target_property(dir ${test} SOURCE_DIR)
    get_property(includes DIRECTORY ${dir} PROPERTY TEST_INCLUDE_FILES)
    list(FILTER includes EXCLUDE REGEX "/${test}\\[[0-9]+\\]_include\\.cmake$")
    set_property(DIRECTORY ${dir} PROPERTY TEST_INCLUDE_FILES ${includes})
    math(EXPR dropped "${dropped} + 1")
  endforeach()
  list(LENGTH tests count)
  message(STATUS "Device build: ${dropped} of ${count} test binaries left to the simulator build (the device flag reaches none of their code)")
endfunction()

# A static library of test support (fixtures shared by several test folders).
function(tavel_test_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PATHS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(ARG_DEPS)
    tavel_harness_deps(harness_deps ${ARG_DEPS})
    target_link_libraries(${name} PUBLIC ${harness_deps})
  endif()
  if(ARG_PATHS)
    tavel_path_definitions(${name} ${ARG_PATHS})
  endif()
  tavel_folder_files(files)
  tavel_record_target(${name} FILES ${files} DEPS ${ARG_DEPS})
endfunction()

function(tavel_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} BenchmarkMain benchmark::benchmark)
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  tavel_record_target(${name} FILES ${ARG_SOURCES} DEPS ${ARG_DEPS})
endfunction()

# A benchmark of the object runtime as it ships (store hook without the
# harness): it links the core, and compiles the test fixtures' class world
# into itself.
# DEPS names the libraries above the core that it measures.
function(tavel_runtime_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  tavel_benchmark(${name}
                  SOURCES ${ARG_SOURCES}
                          ${PROJECT_SOURCE_DIR}/tests/ObjectWorldFixture/ObjectWorldFixture.cpp
                          ${PROJECT_SOURCE_DIR}/tests/ClassWorldFixture/ClassWorldFixture.cpp
                          ${PROJECT_SOURCE_DIR}/tests/ClassWorldFixture/LinkedSystemClasses.cpp
                          ${PROJECT_SOURCE_DIR}/tests/ClassWorldFixture/PoweredOnBoard.cpp
                  DEPS ${ARG_DEPS} Core Input Utilities_QualityAssurance Platform_Host)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  tavel_path_definitions(${name} TAVEL_CLASS_WORLD_SYSTEM_DEFINITIONS_DIR "${CMAKE_BINARY_DIR}/generated"
                                 TAVEL_CLASS_WORLD_CACHE_DIR "${CMAKE_BINARY_DIR}/class-world-cache")
endfunction()

# The layers of the architecture, declared from the bottom in the top
# CMakeLists.txt: tavel_layer(number PATTERNS... [OVER layer...]) names the
# libraries and programs of a layer, by target name, where * matches any run
# of characters and the longest matching pattern wins. A layer with OVER
# stands on those layers alone: its targets link only their own layer and
# the ones it names, not every layer below.
function(tavel_layer number)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "OVER")
  set_property(GLOBAL APPEND PROPERTY TAVEL_LAYERS ${number})
  set_property(GLOBAL PROPERTY TAVEL_LAYER_${number}_PATTERNS ${ARG_UNPARSED_ARGUMENTS})
  set_property(GLOBAL PROPERTY TAVEL_LAYER_${number}_OVER ${ARG_OVER})
endfunction()

# A planted case of one of the build's checks, written
#   field|...|expected output (a regular expression)|should fail
# with `count` leading fields (which contain no |), named by the variables
# given; sets expected and should_fail in the caller too. The expected
# output may contain |.
function(tavel_case_fields entry count)
  set(rest "${entry}")
  foreach(index RANGE 1 ${count})
    string(FIND "${rest}" "|" bar)
    string(SUBSTRING "${rest}" 0 ${bar} field)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${rest}" ${start} -1 rest)
    math(EXPR argument "${index} + 1")
    set(${ARGV${argument}} "${field}" PARENT_SCOPE)
  endforeach()
  string(REGEX REPLACE "^(.*)\\|([01])$" "\\1" expected "${rest}")
  string(REGEX REPLACE "^(.*)\\|([01])$" "\\2" should_fail "${rest}")
  set(expected "${expected}" PARENT_SCOPE)
  set(should_fail "${should_fail}" PARENT_SCOPE)
endfunction()

# The targets among `known` that `target` links as CMake has it (its link
# properties, generator expressions and harness variants included), so that
# a target_link_libraries written beside the project's functions is checked
# too.
function(tavel_linked_targets out target known)
  set(linked)
  if(TARGET ${target})
    tavel_link_property_names(names ${target})
    foreach(name ${names})
      string(REGEX REPLACE "_Harness$" "" name "${name}")
      if(name IN_LIST known AND NOT name STREQUAL target)
        list(APPEND linked ${name})
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES linked)
  set(${out} ${linked} PARENT_SCOPE)
endfunction()

# The build-system targets of a folder and of every folder below it.
function(tavel_targets_below out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    tavel_targets_below(below ${subdirectory})
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The architecture check (cmake/CheckIncludes.cmake) over a manifest of the
# targets, their links and the layers. The manifest has one line per target:
#   target|file;file...|dep;dep...|name of its layer
# one per folder below src/ that a library owns:
#   @folder|library
# and one per layer:
#   =number|pattern;pattern...|layer;layer... (the layers it stands on, when
#                                            it names them)
# The check is a step of the default build, done again whenever a file it
# reads changes, and fails the build on a violation.
function(tavel_write_include_manifest)
  set(manifest ${CMAKE_BINARY_DIR}/include-manifest.txt)
  set(lines)
  set(checked_files)
  get_property(targets GLOBAL PROPERTY TAVEL_TARGETS)
  list(REMOVE_DUPLICATES targets)
  foreach(target ${targets})
    get_property(files GLOBAL PROPERTY TAVEL_TARGET_${target}_FILES)
    get_property(deps GLOBAL PROPERTY TAVEL_TARGET_${target}_DEPS)
    tavel_linked_targets(linked ${target} "${targets}")
    list(APPEND deps ${linked})
    list(REMOVE_DUPLICATES deps)
    get_property(layer_of GLOBAL PROPERTY TAVEL_TARGET_${target}_LAYER_OF)
    string(APPEND lines "${target}|${files}|${deps}|${layer_of}\n")
    list(APPEND checked_files ${files})
  endforeach()
  get_property(folders GLOBAL PROPERTY TAVEL_OWNED_FOLDERS)
  foreach(folder ${folders})
    get_property(owner GLOBAL PROPERTY TAVEL_FOLDER_OWNER_${folder})
    string(APPEND lines "@${folder}|${owner}\n")
  endforeach()
  get_property(layers GLOBAL PROPERTY TAVEL_LAYERS)
  foreach(layer ${layers})
    get_property(patterns GLOBAL PROPERTY TAVEL_LAYER_${layer}_PATTERNS)
    get_property(over GLOBAL PROPERTY TAVEL_LAYER_${layer}_OVER)
    string(APPEND lines "=${layer}|${patterns}|${over}\n")
  endforeach()
  file(WRITE ${manifest}.new "${lines}")
  file(COPY_FILE ${manifest}.new ${manifest} ONLY_IF_DIFFERENT)

  # The files written by the build (scanners, grammars) are read once they exist.
  list(REMOVE_DUPLICATES checked_files)
  list(FILTER checked_files INCLUDE REGEX "^${PROJECT_SOURCE_DIR}/")
  list(FILTER checked_files EXCLUDE REGEX "^${CMAKE_BINARY_DIR}/")
  set(check_command ${CMAKE_COMMAND} -DMANIFEST=${manifest} -DSOURCE_ROOT=${PROJECT_SOURCE_DIR}/src
                    -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake)
  set(stamp ${CMAKE_BINARY_DIR}/include-check.stamp)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${check_command}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${manifest} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake ${checked_files}
                     COMMENT "Checking the layers, the links and the includes"
                     VERBATIM)
  add_custom_target(IncludeGraphCheck ALL DEPENDS ${stamp})
  add_test(NAME IncludeGraph COMMAND ${check_command})
  # Every target that compiles code waits for the check, so that building
  # one test binary or library alone runs it too.
  tavel_targets_below(built ${PROJECT_SOURCE_DIR})
  foreach(target ${built})
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(imported OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    if(sources)
      add_dependencies(${target} IncludeGraphCheck)
    endif()
  endforeach()

  # The check must pass a sound graph and refuse each kind of violation:
  #   case|expected output (a regular expression)|should fail
  set(cases
    "sound|The links of 3 targets keep to their layers|0"
    "quoted-include|src/Low/QuotedUp.h\\(3\\): includes \"High/High.h\" of High of layer 2, above Low \\(layer 1\\)|1"
    "angle-include|src/Low/AngleUp.h\\(3\\): includes <High/High.h> of High of layer 2, above Low \\(layer 1\\)|1"
    "cycle|a cycle of links: (Low -> Middle -> Low|Middle -> Low -> Middle)|1"
    "upward-link|Middle \\(layer 1\\) links High of layer 2 above it|1"
    "skipped-layer|Tool \\(layer 3\\) links High of layer 2, a layer it does not stand on|1"
    "no-layer|Stray: in no layer|1"
    "sound-groups|The links of 5 targets keep to their layers|0"
    "sublayer-link|Driver \\(layer 4.1\\) links View of layer 4.3 above it|1"
    "sublayer-include|src/Driver/ReachesUp.h\\(5\\): includes \"View/View.h\" of View of layer 4.3, above Driver \\(layer 4.1\\)|1"
    "group-link|Modem \\(layer 4.05\\) links Kernel of layer 3, a layer it does not stand on|1"
    "internals|tests/Low/LowTest.cpp\\(6\\): uses the test framework's internals|1"
    "sound-generated|The links of 3 targets keep to their layers|0"
    "generated-define|src/Low/NamesLofty.h\\(4\\): includes the generated .Lofty\\.xh. of High of layer 2, above Low \\(layer 1\\)|1"
    "generated-include|src/Low/IncludesLofty.h\\(4\\): includes the generated .Lofty\\.xph. of High of layer 2, above Low \\(layer 1\\)|1")
  foreach(entry ${cases})
    tavel_case_fields("${entry}" 1 case)
    add_test(NAME IncludeGraphCase_${case}
             COMMAND ${CMAKE_COMMAND} -DMANIFEST=${TAVEL_FIXTURES_DIR}/IncludeGraph/${case}.txt
                     -DSOURCE_ROOT=${TAVEL_FIXTURES_DIR}/IncludeGraph/src
                     -DFILE_ROOT=${TAVEL_FIXTURES_DIR}/IncludeGraph
                     -DCHECK=${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake -DFORWARD=MANIFEST,SOURCE_ROOT,FILE_ROOT
                     -DEXPECTED=${expected} -DSHOULD_FAIL=${should_fail}
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckCase.cmake)
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tavel_write_include_manifest)

# One globals check (cmake/CheckSystemGlobals.cmake) over the given
# libraries against a list file: a step of the default build (target
# <name>Check), done again whenever a library or the list changes, and a
# test <name>. KIT says which form of the check.
function(tavel_globals_check name list_file kit comment)
  set(checked ${ARGN})
  set(files)
  foreach(library ${checked})
    list(APPEND files $<TARGET_FILE:${library}>)
  endforeach()
  # One argument: a list would be split into several.
  string(JOIN "," files ${files})
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckSystemGlobals.cmake)
  # The build's kind, as 1 or 0: sanitizers, the device build, a 32-bit host,
  # and a cross-compiled build, which has only some of the libraries
  # (cmake/CrossFolders.cmake).
  set(check_command ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} "-DLIBRARIES=${files}" -DHOST_STATE=${list_file}
                    -DSANITIZERS=$<BOOL:${TAVEL_SANITIZE}> -DDEVICE=$<BOOL:${TAVEL_DEVICE_BUILD}>
                    -DWORD32=$<EQUAL:${CMAKE_SIZEOF_VOID_P},4> -DPARTIAL=$<BOOL:${CMAKE_CROSSCOMPILING}> -DKIT=${kit}
                    -P ${script})
  string(TOLOWER ${name} stamp_name)
  set(stamp ${CMAKE_BINARY_DIR}/${stamp_name}-check.stamp)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${check_command}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${checked} ${list_file} ${script}
                     COMMENT "${comment}"
                     VERBATIM)
  add_custom_target(${name}Check ALL DEPENDS ${stamp})
  add_test(NAME ${name} COMMAND ${check_command})
endfunction()

# The system-globals check (cmake/CheckSystemGlobals.cmake): every mutable
# global of the system's libraries is a system global, which every restart
# resets, or host state listed with its reason in cmake/HostState.txt. The
# system's libraries are found by the link graph, so that a new library
# cannot stay outside the check: the core, every library that links it
# (directly or through others), and everything these link. It reads the
# symbols of the variants the tests link, which hold the shipping code and
# the store hook's harness, so that a build compiles no variant for the
# check alone. A step of the default build, done again whenever a library or
# the list changes; it fails the build on a global outside both.
function(tavel_system_libraries out)
  get_property(libraries GLOBAL PROPERTY TAVEL_LIBRARIES)
  set(roots Core)
  foreach(library ${libraries})
    tavel_link_closure(linked ${library})
    if("Core" IN_LIST linked)
      list(APPEND roots ${library})
    endif()
  endforeach()
  tavel_link_closure(closure ${roots})
  set(system)
  foreach(library ${closure})
    if(library STREQUAL "Core" OR library IN_LIST libraries)
      list(APPEND system ${library})
    endif()
  endforeach()
  set(${out} ${system} PARENT_SCOPE)
endfunction()

function(tavel_check_system_globals)
  tavel_system_libraries(libraries)
  set(checked)
  foreach(library ${libraries})
    tavel_harness_variant(variant ${library})
    get_target_property(type ${variant} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND checked ${variant})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES checked)
  tavel_globals_check(SystemGlobals ${PROJECT_SOURCE_DIR}/cmake/HostState.txt OFF
                      "Checking that the core's mutable globals are system globals or listed host state" ${checked})
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckSystemGlobals.cmake)

  # The check must pass sound libraries and refuse each way a mutable
  # global can be planted. Each case is a small library checked together
  # with a sound one:
  #   case|host-state list|expected output (a regular expression)|should fail
  set(fixtures ${TAVEL_FIXTURES_DIR}/SystemGlobals)
  set(cases
    "Sound|Sound.txt|The mutable globals of 1 libraries: 2 system globals, 4 host state|0"
    "PlantedGlobal|Sound.txt|SystemGlobalsCase_PlantedGlobal/PlantedGlobal.cpp: gPlantedCount \\(\\.bss\\) is a mutable global outside the system globals|1"
    "PlantedData|Sound.txt|SystemGlobalsCase_PlantedData/PlantedData.cpp: gPlantedLimit \\(\\.data\\) is a mutable global outside|1"
    "PlantedLocal|Sound.txt|SystemGlobalsCase_PlantedLocal/PlantedLocal.cpp: PlantedNext\\(\\)::next \\(\\.bss\\) is a mutable global outside|1"
    "PlantedClassStatic|Sound.txt|SystemGlobalsCase_PlantedClassStatic/PlantedClassStatic.cpp: Planted::depth_ \\(\\.bss\\) is a mutable global outside|1"
    "PlantedTemplateLocal|Sound.txt|PlantedCounter<1>\\(\\)::count \\(\\.data\\) is a mutable global outside|1"
    "PlantedElsewhere|Sound.txt|SystemGlobalsCase_PlantedElsewhere/PlantedElsewhere.cpp: gHostName \\(\\.bss\\) is a mutable global outside the system globals \\(the list allows the name in SystemGlobalsCase_Sound/Sound.cpp only\\)|1"
    "PlantedElsewhereLocal|Sound.txt|SystemGlobalsCase_PlantedElsewhereLocal/PlantedElsewhereLocal.cpp: HostGreeting\\(\\)::greeting \\(\\.bss\\) is a mutable global outside the system globals \\(the list allows|1"
    "PlantedAnonymous|Sound.txt|SystemGlobalsCase_PlantedAnonymous/PlantedAnonymous.cpp: \\(anonymous namespace\\)::gFirst \\(\\.bss\\) is a mutable global outside the system globals \\(the list allows the name in SystemGlobalsCase_Sound/Sound.cpp only\\)|1"
    "Sound|Stale.txt|Stale.txt\\(4\\): host state that no library has at its place: SystemGlobalsCase_Sound/Sound.cpp: gGone|1"
    "Sound|NoReason.txt|NoReason.txt\\(3\\): host state without its reason|1"
    "Sound|NoPlace.txt|NoPlace.txt\\(3\\): host state without its place|1")
  foreach(entry ${cases})
    tavel_case_fields("${entry}" 2 case host_list)
    foreach(library Sound ${case})
      if(NOT TARGET SystemGlobalsCase_${library})
        add_library(SystemGlobalsCase_${library} STATIC ${fixtures}/${library}.cpp)
        target_include_directories(SystemGlobalsCase_${library} PRIVATE ${PROJECT_SOURCE_DIR}/src)
        # Built with the check, whatever else a build asks for.
        add_dependencies(SystemGlobalsCheck SystemGlobalsCase_${library})
      endif()
    endforeach()
    set(libraries $<TARGET_FILE:SystemGlobalsCase_Sound>)
    if(NOT case STREQUAL "Sound")
      string(APPEND libraries ",$<TARGET_FILE:SystemGlobalsCase_${case}>")
    endif()
    string(REGEX REPLACE "\\.txt$" "" list_name "${host_list}")
    add_test(NAME SystemGlobalsCase_${case}_${list_name}
             COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} "-DLIBRARIES=${libraries}"
                     -DHOST_STATE=${fixtures}/${host_list} -DCHECK=${script} -DFORWARD=OBJDUMP,LIBRARIES,HOST_STATE
                     -DEXPECTED=${expected} -DSHOULD_FAIL=${should_fail}
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckCase.cmake)
  endforeach()
  # A global marked as the simulator build's is looked for there only.
  foreach(device ON OFF)
    if(device)
      set(expected "The mutable globals of 1 libraries")
      set(should_fail 0)
    else()
      set(expected "SimulatorOnly.txt\\(5\\): host state that no library has at its place: SystemGlobalsCase_Sound/Sound.cpp: gGone")
      set(should_fail 1)
    endif()
    add_test(NAME SystemGlobalsCase_SimulatorOnly_Device${device}
             COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} "-DLIBRARIES=$<TARGET_FILE:SystemGlobalsCase_Sound>"
                     -DHOST_STATE=${fixtures}/SimulatorOnly.txt -DDEVICE=${device} -DCHECK=${script}
                     -DFORWARD=OBJDUMP,LIBRARIES,HOST_STATE,DEVICE "-DEXPECTED=${expected}"
                     -DSHOULD_FAIL=${should_fail} -P ${PROJECT_SOURCE_DIR}/cmake/CheckCase.cmake)
  endforeach()
  # The kit's form of the check refuses a planted global with its own advice.
  add_test(NAME SystemGlobalsCase_KitPlantedGlobal
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP}
                   "-DLIBRARIES=$<TARGET_FILE:SystemGlobalsCase_Sound>,$<TARGET_FILE:SystemGlobalsCase_PlantedGlobal>"
                   -DHOST_STATE=${fixtures}/Sound.txt -DKIT=ON -DCHECK=${script}
                   -DFORWARD=OBJDUMP,LIBRARIES,HOST_STATE,KIT
                   "-DEXPECTED=gPlantedCount \\(\\.bss\\) is a mutable global of the kit: keep it in the tool's run"
                   -DSHOULD_FAIL=1 -P ${PROJECT_SOURCE_DIR}/cmake/CheckCase.cmake)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tavel_check_system_globals)

# The same check over the kit's libraries (folder Tools): a tool keeps
# what a run needs in its ToolRun, so that a second run in one process
# starts afresh; what is left is the process's own state, listed with its
# reason in cmake/ToolProcessState.txt.
function(tavel_check_tool_globals)
  get_property(libraries GLOBAL PROPERTY TAVEL_LIBRARIES)
  set(checked)
  foreach(library ${libraries})
    if(library MATCHES "^Tools_" AND TARGET ${library})
      get_target_property(type ${library} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND checked ${library})
      endif()
    endif()
  endforeach()
  # A cross-compiled build has none of the kit's libraries.
  if(NOT checked)
    return()
  endif()
  tavel_globals_check(ToolGlobals ${PROJECT_SOURCE_DIR}/cmake/ToolProcessState.txt ON
                      "Checking that the kit's mutable globals are the process's own, listed" ${checked})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tavel_check_tool_globals)

# Every library that links a BOARD library directly must be a BOARD library:
# otherwise its one variant would bring the shipping board into a test that
# links the harness board.
function(tavel_check_board_libraries)
  get_property(libraries GLOBAL PROPERTY TAVEL_LIBRARIES)
  get_property(board GLOBAL PROPERTY TAVEL_BOARD_LIBRARIES)
  foreach(library ${libraries})
    if(library IN_LIST board)
      continue()
    endif()
    get_property(deps GLOBAL PROPERTY TAVEL_LIBRARY_${library}_DEPS)
    foreach(dep ${deps})
      if(dep IN_LIST board)
        message(FATAL_ERROR "${library} links ${dep}, which reads simulated memory: declare it tavel_library(BOARD ...)")
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tavel_check_board_libraries)

# A libFuzzer target. libFuzzer needs clang: the target is linked by clang
# (the build's own compiler when that is clang) from the fuzzer's source and
# the libraries it names, with their dependencies, and left out when no clang
# with libFuzzer is installed. libFuzzer steers by the coverage of
# instrumented code, and the sanitizers watch only instrumented code, so
# what a fuzzer explores is compiled again by clang with the instrumentation:
# one copy of each source per set of sanitizers, compiled with its library's
# own definitions and include folders (its harness variant where it has one,
# as in the tests), which serves every fuzzer that explores it.
#   - By default a fuzzer explores every library it links, with their
#     dependencies: the kit's libraries are small, and AddressSanitizer then
#     watches every access the reader makes.
#   - EXPLORES names the folders below src/ that it explores: only their
#     sources are instrumented, and everything else is linked as the build
#     made it (the harness variants, as the tests link them). The
#     instrumented objects come first on the link line, so that the linker
#     takes no archive member that would define their names again. A fuzzer
#     of one part of the core so compiles that part, not the whole core.
# The target <Name>Explore runs the fuzzer for SECONDS of wall time from the
# seed folder (relative to tests/fixtures), when asked; new inputs go to a
# folder in the build tree. The tests run it a counted number of times
# (tavel_fuzz_run). Nothing is built when TAVEL_FUZZ is off.
#
#   tavel_fuzz_target(Name SOURCE Fuzzer.cpp DEPS library... SEEDS seedfolder
#                     [EXPLORES folder...] [LINK prebuilt...] [SECONDS n]
#                     [WITHOUT_ADDRESS_SANITIZER])
#
# WITHOUT_ADDRESS_SANITIZER leaves out AddressSanitizer, whose shadow memory
# clang places where the simulated address space is reserved;
# UndefinedBehaviorSanitizer stays.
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
  cmake_parse_arguments(ARG "WITHOUT_ADDRESS_SANITIZER" "SOURCE;SEEDS;SECONDS" "DEPS;LINK;EXPLORES" ${ARGN})
  if(NOT (TAVEL_FUZZ AND TAVEL_CLANGXX AND TAVEL_CLANG_HAS_LIBFUZZER))
    return()
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 20)
  endif()
  if(ARG_WITHOUT_ADDRESS_SANITIZER)
    set(sanitizers fuzzer,undefined)
  else()
    set(sanitizers fuzzer,address,undefined)
  endif()
  set(program ${CMAKE_BINARY_DIR}/tests/${name})
  # The fuzzer's own source, compiled with the usage requirements of what it links.
  set(object ${TAVEL_FUZZ_DIR}/${name}.objects/${name}.o)
  set(definitions)
  set(includes -I${PROJECT_SOURCE_DIR}/src -I${PROJECT_SOURCE_DIR}/tests -I${CMAKE_CURRENT_SOURCE_DIR})
  set(objects ${object})
  set(owners)
  set(built)
  tavel_link_closure(closure ${ARG_DEPS})
  if(ARG_EXPLORES)
    foreach(folder ${ARG_EXPLORES})
      get_property(library GLOBAL PROPERTY TAVEL_FOLDER_OWNER_${folder})
      if(NOT library OR NOT library IN_LIST closure)
        message(FATAL_ERROR "${name} explores src/${folder}, which no library it links owns")
      endif()
      tavel_fuzz_copy(copy_targets copy_objects ${library} ${sanitizers} ${PROJECT_SOURCE_DIR}/src/${folder})
      list(APPEND objects ${copy_objects})
      list(APPEND owners ${copy_targets})
    endforeach()
    tavel_built_libraries(built built_targets ${closure})
    list(APPEND owners ${built_targets})
  else()
    foreach(library ${closure})
      tavel_fuzz_copy(copy_targets copy_objects ${library} ${sanitizers} "")
      list(APPEND objects ${copy_objects})
      list(APPEND owners ${copy_targets})
    endforeach()
  endif()
  foreach(dep ${ARG_DEPS})
    tavel_harness_variant(variant ${dep})
    tavel_flags_of(dep_definitions -D ${variant} INTERFACE_COMPILE_DEFINITIONS)
    tavel_flags_of(dep_includes -I ${variant} INTERFACE_INCLUDE_DIRECTORIES)
    list(APPEND definitions ${dep_definitions})
    list(APPEND includes ${dep_includes})
  endforeach()
  # LINK names prebuilt libraries that are none of the system's (not compiled
  # again), such as the test framework that a fixture library calls into.
  set(prebuilt)
  foreach(library ${ARG_LINK})
    list(APPEND prebuilt $<TARGET_LINKER_FILE:${library}>)
  endforeach()
  if(prebuilt OR built)
    list(APPEND prebuilt -pthread)
  endif()
  tavel_fuzz_compile(${object} ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SOURCE} ${sanitizers}
                     "${definitions}" "${includes}")
  # The host configuration's linker (cmake/HostLinker.cmake) links these too.
  set(linker_flag)
  if(TAVEL_HOST_LINKER)
    set(linker_flag -fuse-ld=${TAVEL_HOST_LINKER})
  endif()
  add_custom_command(
    OUTPUT ${program}
    COMMAND ${TAVEL_CLANGXX} -fsanitize=${sanitizers} ${linker_flag} -o ${program} ${objects} ${built} ${prebuilt}
    DEPENDS ${objects} ${built_targets}
    COMMENT "Linking the fuzz target ${name} with clang"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${program})
  add_dependencies(${name} IncludeGraphCheck)
  if(owners)
    add_dependencies(${name} ${owners})
  endif()
  set(corpus ${TAVEL_FUZZ_DIR}/${name})
  file(MAKE_DIRECTORY ${corpus})
  # The exploration for a span of wall time finds what it finds in that
  # span, more on a fast machine than on a loaded one: it is run when asked
  # (the target ${name}Explore, or all of them by fuzz-explore), never among
  # the tests, whose fuzz runs are counted (tavel_fuzz_run).
  set(explore ${program} -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048 ${corpus} ${TAVEL_FIXTURES_DIR}/${ARG_SEEDS})
  add_custom_target(${name}Explore COMMAND ${explore} WORKING_DIRECTORY ${TAVEL_FUZZ_DIR} USES_TERMINAL VERBATIM)
  add_dependencies(${name}Explore ${name})
  if(NOT TARGET fuzz-explore)
    add_custom_target(fuzz-explore)
  endif()
  add_dependencies(fuzz-explore ${name}Explore)
endfunction()

# The variant of a library that tests link: its harness variant where it has one.
function(tavel_harness_variant out library)
  if(TARGET ${library}_Harness)
    set(${out} ${library}_Harness PARENT_SCOPE)
  else()
    set(${out} ${library} PARENT_SCOPE)
  endif()
endfunction()

# The libraries named and everything they link, as recorded by the helpers above.
function(tavel_link_closure out)
  set(seen)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_property(deps GLOBAL PROPERTY TAVEL_TARGET_${current}_DEPS)
    list(APPEND queue ${deps})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The given libraries as the build made them (their harness variants), for a
# link by clang: their archives in one group, so that their order does not
# matter, with the link options and the host's libraries they hand on; and
# the targets that make the archives.
function(tavel_built_libraries out_link out_targets)
  set(archives)
  set(extra)
  set(targets)
  foreach(library ${ARGN})
    if(NOT TARGET ${library})
      continue()
    endif()
    tavel_harness_variant(variant ${library})
    get_target_property(type ${variant} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND archives $<TARGET_FILE:${variant}>)
      list(APPEND targets ${variant})
    endif()
    get_target_property(options ${variant} INTERFACE_LINK_OPTIONS)
    foreach(option ${options})
      if(option)
        string(REGEX REPLACE "^LINKER:" "-Wl," option "${option}")
        list(APPEND extra ${option})
      endif()
    endforeach()
    # The system's own libraries are in the group already; what is left are
    # the host's (the dynamic loader's, say), named plainly.
    get_target_property(links ${variant} INTERFACE_LINK_LIBRARIES)
    foreach(link ${links})
      if(link AND NOT TARGET ${link} AND NOT link MATCHES "^\\$<|::")
        list(APPEND extra -l${link})
      endif()
    endforeach()
  endforeach()
  set(link)
  if(archives)
    set(link -Wl,--start-group ${archives} -Wl,--end-group)
  endif()
  set(${out_link} ${link} ${extra} PARENT_SCOPE)
  set(${out_targets} ${targets} PARENT_SCOPE)
endfunction()

# The flags that give a target's property (definitions, include folders) to
# the compiler, as its build has them.
function(tavel_flags_of out flag target property)
  set(value "$<TARGET_PROPERTY:${target},${property}>")
  set(${out} "$<$<BOOL:${value}>:${flag}$<JOIN:${value},$<SEMICOLON>${flag}>>" PARENT_SCOPE)
endfunction()

# One compile step of a fuzzer's code. A compiler launcher the build was
# configured with serves these steps too.
function(tavel_fuzz_compile object source sanitizers definitions includes)
  if(source MATCHES "\\.S$")
    set(language_flags)
  else()
    set(language_flags -std=c++20)
  endif()
  if(TAVEL_LINE_TABLES_ONLY)
    set(debug_flag -gline-tables-only)
  else()
    set(debug_flag -g)
  endif()
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${TAVEL_CLANGXX} ${language_flags} -O1 ${debug_flag} -w -fsanitize=${sanitizers}
            ${definitions} ${includes} -MD -MF ${object}.d -c ${source} -o ${object}
    # The core's sources include the headers generated from the system's
    # class definitions.
    DEPENDS ${source} SystemDefinitions
    DEPFILE ${object}.d
    COMMAND_EXPAND_LISTS
    VERBATIM)
endfunction()

# The instrumented copy of a library's sources for the given sanitizers: all
# of them, or those of one folder (an absolute path; its subfolders are
# folders of their own). Answers the objects and the targets that compile
# them. Each object is made once, by the first copy that needs it, and in a
# step of its own, so that the build runs them side by side; a later copy
# that needs it too waits for that copy's target.
function(tavel_fuzz_copy out_targets out_objects library sanitizers folder)
  set(${out_targets} "" PARENT_SCOPE)
  set(${out_objects} "" PARENT_SCOPE)
  if(NOT TARGET ${library})
    return()
  endif()
  string(REPLACE "," "_" flavour ${sanitizers})
  if(folder)
    file(RELATIVE_PATH relative_folder ${PROJECT_SOURCE_DIR}/src ${folder})
    string(REPLACE "/" "_" part "${relative_folder}")
    set(copy fuzz_${flavour}_${library}_${part})
  else()
    set(copy fuzz_${flavour}_${library})
  endif()
  if(NOT TARGET ${copy})
    tavel_harness_variant(variant ${library})
    get_target_property(type ${variant} TYPE)
    set(sources)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      get_target_property(sources ${variant} SOURCES)
      get_target_property(source_dir ${variant} SOURCE_DIR)
      list(FILTER sources INCLUDE REGEX "\\.(cpp|c|S)$")
    endif()
    set(objects)
    set(waits)
    set(objects_dir ${TAVEL_FUZZ_DIR}/${flavour}/${library})
    file(MAKE_DIRECTORY ${objects_dir})
    tavel_flags_of(definitions -D ${variant} COMPILE_DEFINITIONS)
    tavel_flags_of(includes -I ${variant} INCLUDE_DIRECTORIES)
    set(generated OFF)
    foreach(source ${sources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${source_dir}/${source})
      endif()
      if(folder)
        get_filename_component(source_folder ${source} DIRECTORY)
        if(NOT source_folder STREQUAL folder)
          continue()
        endif()
      endif()
      if(source MATCHES "^${CMAKE_BINARY_DIR}/")
        # Written by the library's own build (a scanner, a grammar).
        set(generated ON)
        file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${source})
      else()
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      endif()
      string(REPLACE "/" "_" object_name "${relative}")
      set(object ${objects_dir}/${object_name}.o)
      get_property(maker GLOBAL PROPERTY TAVEL_FUZZ_MAKER_${object})
      if(maker)
        list(APPEND waits ${maker})
      else()
        tavel_fuzz_compile(${object} ${source} ${sanitizers} "${definitions}" "${includes}")
        set_property(GLOBAL PROPERTY TAVEL_FUZZ_MAKER_${object} ${copy})
      endif()
      list(APPEND objects ${object})
    endforeach()
    add_custom_target(${copy} DEPENDS ${objects})
    add_dependencies(${copy} IncludeGraphCheck)
    if(generated)
      add_dependencies(${copy} ${variant})
    endif()
    list(REMOVE_DUPLICATES waits)
    if(waits)
      add_dependencies(${copy} ${waits})
    endif()
    set_property(GLOBAL PROPERTY TAVEL_FUZZ_OBJECTS_${copy} ${objects})
  endif()
  get_property(objects GLOBAL PROPERTY TAVEL_FUZZ_OBJECTS_${copy})
  set(${out_targets} ${copy} PARENT_SCOPE)
  set(${out_objects} ${objects} PARENT_SCOPE)
endfunction()
