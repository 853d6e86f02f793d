# Removes from the generated folder the compiled files of system definition
# files that are no longer in the source: a deleted Foo.cdef leaves Foo.cdef
# (its copy), Foo.cdef.x, Foo.xh and Foo.xph, and a deleted Foo.odef leaves
# Foo.odef.x, which readers of the whole folder would still take for part of
# the system. Other files of the folder are left alone.
#
#   cmake -DDIR=<generated folder> -DCLASSES=a,b,... -DOBJECTS=c,d,... -P PruneGenerated.cmake
#
# The base names are separated by commas, so that a build command hands them
# on as one argument.

cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" CLASSES "${CLASSES}")
string(REPLACE "," ";" OBJECTS "${OBJECTS}")

if(NOT IS_DIRECTORY "${DIR}")
  return()
endif()

# Each compiled file in `files` whose base name is not in `kept`.
function(tavel_stale_files result kept)
  set(stale)
  foreach(file ${ARGN})
    get_filename_component(name ${file} NAME_WE)
    if(NOT name IN_LIST kept)
      list(APPEND stale ${file})
    endif()
  endforeach()
  set(${result} ${stale} PARENT_SCOPE)
endfunction()

file(GLOB class_files LIST_DIRECTORIES false "${DIR}/*.cdef" "${DIR}/*.cdef.x" "${DIR}/*.xh" "${DIR}/*.xph")
file(GLOB object_files LIST_DIRECTORIES false "${DIR}/*.odef.x")
tavel_stale_files(stale_classes "${CLASSES}" ${class_files})
tavel_stale_files(stale_objects "${OBJECTS}" ${object_files})
foreach(file ${stale_classes} ${stale_objects})
  get_filename_component(name ${file} NAME)
  message(STATUS "Removing ${name}: its definition file is gone")
  file(REMOVE ${file})
endforeach()
