# The system's own classes are written as class definition files beside
# the modules that implement them (src/<module>/<Class>.cdef), the fixed
# numbers in src/Underpinnings/ObjectFramework/SystemNumbers.cdef. The build
# compiles every one of them as the built-in System package with Kindsmith,
# into <build>/generated, which every library has on its include path.
#
# A definition file reads the compiled files it needs by base name ("read
# "Object.cdef";"), which Kindsmith looks up beside the file it compiles:
# each source is copied into the generated folder and compiled there, and a
# file is compiled after those it reads. Base names are unique for that.
#
# The System package's objects (src/**/*.odef, and those a program of the
# build writes) are compiled by Thingsmith over those files, and Knotter links everything into the system image: System.o
# (the volume image and its symbols, native code words relocated against
# their "Class_Operation" names) and System.debug.x (the segment for the
# debugger), both in the generated folder.
#
# The kit's programs must run on the build host: a cross-compiling
# configuration names a host build's program folder in TAVEL_HOST_TOOLS.

# A program of the build that writes object definitions of the System
# package from the C++ source holding their data, and the base name of the
# file it writes; it links the library that holds the data. A
# cross-compiling build runs the host build's program (TAVEL_HOST_TOOLS).
function(tavel_object_definitions_writer writer source library written_name)
  if(NOT CMAKE_CROSSCOMPILING)
    add_executable(${writer} ${source})
    target_include_directories(${writer} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${writer} PRIVATE ${library})
    tavel_record_target(${writer} LAYER_OF ${library} FILES ${CMAKE_CURRENT_SOURCE_DIR}/${source} DEPS ${library})
  endif()
  set_property(GLOBAL APPEND PROPERTY TAVEL_WRITTEN_OBJECT_DEFINITIONS ${writer} ${written_name})
endfunction()

# The base names of the files, in `result`; two files of one base name stop
# the configuration, since their compiled files would be one.
function(tavel_unique_base_names result files extension)
  set(names)
  foreach(file ${files})
    get_filename_component(name ${file} NAME_WE)
    if(name IN_LIST names)
      message(FATAL_ERROR "Two system files are named ${name}.${extension}; the generated folder needs one")
    endif()
    list(APPEND names ${name})
  endforeach()
  set(${result} ${names} PARENT_SCOPE)
endfunction()

function(tavel_system_definitions)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cdef)
  list(SORT sources)
  set(dir ${CMAKE_BINARY_DIR}/generated)
  file(MAKE_DIRECTORY ${dir})
  if(CMAKE_CROSSCOMPILING)
    if(NOT TAVEL_HOST_TOOLS)
      message(FATAL_ERROR "A cross-compiling build needs TAVEL_HOST_TOOLS, the program folder of a host build "
                          "(its Kindsmith compiles the system's class definitions)")
    endif()
    set(kindsmith ${TAVEL_HOST_TOOLS}/Kindsmith)
    set(thingsmith ${TAVEL_HOST_TOOLS}/Thingsmith)
    set(knotter ${TAVEL_HOST_TOOLS}/Knotter)
    set(kindsmith_target)
    set(image_targets)
  else()
    set(kindsmith $<TARGET_FILE:Kindsmith>)
    set(thingsmith $<TARGET_FILE:Thingsmith>)
    set(knotter $<TARGET_FILE:Knotter>)
    set(kindsmith_target Kindsmith)
    set(image_targets Thingsmith Knotter)
  endif()

  tavel_unique_base_names(names "${sources}" cdef)

  set(outputs)
  set(linked)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    file(STRINGS ${source} reads REGEX "^[ \t]*read[ \t]+\"[^\"]+\"")
    set(read_outputs)
    foreach(read ${reads})
      string(REGEX REPLACE "^[ \t]*read[ \t]+\"([^\"]+)\".*$" "\\1" read_file "${read}")
      get_filename_component(read_name ${read_file} NAME_WE)
      if(NOT read_name IN_LIST names)
        message(FATAL_ERROR "${source} reads ${read_file}, which is no class definition file of the system")
      endif()
      list(APPEND read_outputs ${dir}/${read_name}.cdef.x)
    endforeach()
    set(compiled ${dir}/${name}.cdef.x ${dir}/${name}.xh ${dir}/${name}.xph)
    add_custom_command(
      OUTPUT ${compiled}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${dir}/${name}.cdef
      COMMAND ${kindsmith} -package System -builtin -oh . ${name}.cdef
      WORKING_DIRECTORY ${dir}
      DEPENDS ${source} ${read_outputs} ${kindsmith_target}
      COMMENT "Compiling the system's class definitions ${name}.cdef"
      VERBATIM)
    list(APPEND outputs ${compiled})
    list(APPEND linked ${dir}/${name}.cdef.x)
  endforeach()
  # The fixed numbers as a C++ header (SystemNumbers.h): what the core
  # names the classes of the layers above it by.
  set(numbers_source ${PROJECT_SOURCE_DIR}/src/Underpinnings/ObjectFramework/SystemNumbers.cdef)
  add_custom_command(
    OUTPUT ${dir}/SystemNumbers.h
    COMMAND ${CMAKE_COMMAND} -DNUMBERS=${numbers_source} -DOUTPUT=${dir}/SystemNumbers.h
            -P ${PROJECT_SOURCE_DIR}/cmake/SystemNumbersHeader.cmake
    DEPENDS ${numbers_source} ${PROJECT_SOURCE_DIR}/cmake/SystemNumbersHeader.cmake
    COMMENT "Writing the system's fixed numbers SystemNumbers.h"
    VERBATIM)
  list(APPEND outputs ${dir}/SystemNumbers.h)
  add_test(NAME SystemNumbersHeaderAgreesWithTheClassHeaders
           COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -P ${PROJECT_SOURCE_DIR}/cmake/CheckSystemNumbersHeader.cmake)
  set(fixtures ${PROJECT_SOURCE_DIR}/tests/fixtures/SystemNumbersHeader)
  add_test(NAME SystemNumbersHeaderIsWrittenAsByHand
           COMMAND ${CMAKE_COMMAND} -DHEADER=${PROJECT_SOURCE_DIR}/cmake/SystemNumbersHeader.cmake
                   -DNUMBERS=${fixtures}/Numbers.cdef -DEXPECTED=${fixtures}/Numbers.h
                   -DWORK=${CMAKE_BINARY_DIR}/numbers-header-case -P ${PROJECT_SOURCE_DIR}/cmake/SystemNumbersHeaderCase.cmake)
  add_test(NAME SystemNumbersHeaderRefusesAnUnknownForm
           COMMAND ${CMAKE_COMMAND} -DCHECK=${PROJECT_SOURCE_DIR}/cmake/SystemNumbersHeader.cmake -DFORWARD=NUMBERS,OUTPUT
                   -DNUMBERS=${fixtures}/Unknown.cdef -DOUTPUT=${CMAKE_BINARY_DIR}/numbers-header-unknown.h
                   "-DEXPECTED=Unknown\\.cdef\\(5\\): not a number this header can write: indexical iScreen = 3;"
                   -DSHOULD_FAIL=1 -P ${PROJECT_SOURCE_DIR}/cmake/CheckCase.cmake)
  add_test(NAME SystemNumbersHeaderRefusesADifferentNumber
           COMMAND ${CMAKE_COMMAND} -DCHECK=${PROJECT_SOURCE_DIR}/cmake/CheckSystemNumbersHeader.cmake -DFORWARD=DIR
                   -DDIR=${fixtures}/differs
                   "-DEXPECTED=Scene\\.xh: Scene_ is \\(\\(ClassNumber\\)278\\), SystemNumbers\\.h has \\(\\(ClassNumber\\)277\\)"
                   -DSHOULD_FAIL=1 -P ${PROJECT_SOURCE_DIR}/cmake/CheckCase.cmake)
  file(GLOB_RECURSE object_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.odef)
  list(SORT object_sources)
  tavel_unique_base_names(object_names "${object_sources}" odef)

  # Deleting a definition file configures the build again (the globs above
  # watch the source); every build then clears the generated folder of the
  # compiled files that no source stands for any more.
  # The object definitions the build's own programs write have no source
  # file, yet their compiled files are the system's.
  set(kept_object_names ${object_names})
  get_property(written_pairs GLOBAL PROPERTY TAVEL_WRITTEN_OBJECT_DEFINITIONS)
  while(written_pairs)
    list(POP_FRONT written_pairs writer written_name)
    list(APPEND kept_object_names ${written_name})
  endwhile()
  string(REPLACE ";" "," kept_classes "${names}")
  string(REPLACE ";" "," kept_objects "${kept_object_names}")
  add_custom_target(SystemDefinitionsPruned
    COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -DCLASSES=${kept_classes} -DOBJECTS=${kept_objects}
            -P ${PROJECT_SOURCE_DIR}/cmake/PruneGenerated.cmake
    COMMENT "Clearing the generated folder of files whose definition file is gone"
    VERBATIM)
  add_custom_target(SystemDefinitions DEPENDS ${outputs})
  add_dependencies(SystemDefinitions SystemDefinitionsPruned)
  add_test(NAME SystemDefinitionsPruneStaleFiles
           COMMAND ${CMAKE_COMMAND} -DPRUNE=${PROJECT_SOURCE_DIR}/cmake/PruneGenerated.cmake
                   -DWORK=${CMAKE_BINARY_DIR}/prune-case -P ${PROJECT_SOURCE_DIR}/cmake/PruneGeneratedCase.cmake)
  foreach(source ${object_sources})
    get_filename_component(name ${source} NAME_WE)
    add_custom_command(
      OUTPUT ${dir}/${name}.odef.x
      COMMAND ${thingsmith} -package System -builtin -I . -o ${name}.odef.x ${source}
      WORKING_DIRECTORY ${dir}
      DEPENDS ${source} ${outputs} ${image_targets}
      COMMENT "Compiling the system's objects ${name}.odef"
      VERBATIM)
    list(APPEND linked ${dir}/${name}.odef.x)
  endforeach()
  # Object definitions that a program of the build writes from the C++
  # source holding their data (pairs: the program, the base name it writes).
  get_property(written GLOBAL PROPERTY TAVEL_WRITTEN_OBJECT_DEFINITIONS)
  while(written)
    list(POP_FRONT written writer name)
    if(name IN_LIST object_names)
      message(FATAL_ERROR "Two system files are named ${name}.odef; the generated folder needs one")
    endif()
    if(CMAKE_CROSSCOMPILING)
      set(writer_command ${TAVEL_HOST_TOOLS}/${writer})
      set(writer_target)
    else()
      set(writer_command $<TARGET_FILE:${writer}>)
      set(writer_target ${writer})
    endif()
    add_custom_command(
      OUTPUT ${dir}/${name}.odef
      COMMAND ${writer_command} ${name}.odef
      WORKING_DIRECTORY ${dir}
      DEPENDS ${writer_target}
      COMMENT "Writing the system's objects ${name}.odef"
      VERBATIM)
    add_custom_command(
      OUTPUT ${dir}/${name}.odef.x
      COMMAND ${thingsmith} -package System -builtin -I . -o ${name}.odef.x ${name}.odef
      WORKING_DIRECTORY ${dir}
      DEPENDS ${dir}/${name}.odef ${outputs} ${image_targets}
      COMMENT "Compiling the system's objects ${name}.odef"
      VERBATIM)
    list(APPEND linked ${dir}/${name}.odef.x)
  endwhile()
  # The link's inputs, one a line, for a program that runs the link as the
  # build does (the boot benchmark times it).
  string(REPLACE ";" "\n" link_inputs "${linked}")
  file(GENERATE OUTPUT ${dir}/System.inputs CONTENT "${link_inputs}\n")
  # A link that cannot write the whole image exits 1 and leaves no output,
  # so the build stops there.
  # The simulator boots the copy beside itself; the IDE add-in's debugger
  # finds the system's debug file beside the program as Tavelsim.debug.x.
  set(beside ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/System.o)
  set(debug_beside ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Tavelsim.debug.x)
  add_custom_command(
    OUTPUT ${dir}/System.o ${dir}/System.debug.x ${beside} ${debug_beside}
    COMMAND ${knotter} -system -output-elf -o System.o -og System.debug.x ${linked}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    COMMAND ${CMAKE_COMMAND} -E copy System.o ${beside}
    COMMAND ${CMAKE_COMMAND} -E copy System.debug.x ${debug_beside}
    WORKING_DIRECTORY ${dir}
    DEPENDS ${linked} ${image_targets}
    COMMENT "Linking the system image System.o"
    VERBATIM)
  add_custom_target(SystemImage ALL DEPENDS ${dir}/System.o ${dir}/System.debug.x ${beside} ${debug_beside})
  add_dependencies(SystemImage SystemDefinitionsPruned)
  set_property(GLOBAL APPEND PROPERTY TAVEL_PROGRAM_PARTS SystemImage)
  foreach(core Core Core_Harness)
    add_dependencies(${core} SystemDefinitions)
    target_compile_definitions(${core} PUBLIC TAVEL_BUILT_IN)
  endforeach()
  set_property(GLOBAL PROPERTY TAVEL_SYSTEM_DEFINITIONS_DIR ${dir})
endfunction()
