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
# Kindsmith must run on the build host: a cross-compiling configuration names
# a host build's program folder in TAVEL_HOST_TOOLS.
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
    set(kindsmith_target)
  else()
    set(kindsmith $<TARGET_FILE:Kindsmith>)
    set(kindsmith_target Kindsmith)
  endif()

  set(names)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    if(name IN_LIST names)
      message(FATAL_ERROR "Two class definition files are named ${name}.cdef; the generated headers need one")
    endif()
    list(APPEND names ${name})
  endforeach()

  set(outputs)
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
  endforeach()
  add_custom_target(SystemDefinitions DEPENDS ${outputs})
  foreach(core Core Core_Harness)
    add_dependencies(${core} SystemDefinitions)
    target_compile_definitions(${core} PUBLIC TAVEL_BUILT_IN)
  endforeach()
  set_property(GLOBAL PROPERTY TAVEL_SYSTEM_DEFINITIONS_DIR ${dir})
endfunction()
