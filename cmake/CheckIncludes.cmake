# Checks that every target includes only headers of the libraries it links.
#
#   cmake -DMANIFEST=include-manifest.txt -DSOURCE_ROOT=src [-DFILE_ROOT=dir] -P CheckIncludes.cmake
#
# The manifest (written by the configuration, see Tavel.cmake) has a line
#   target|file;file...|dep;dep...
# per target and a line
#   @folder|library
# per folder below SOURCE_ROOT that a library owns. A quoted include that
# names a header below SOURCE_ROOT must belong to the target itself or to a
# library it links, directly or through its dependencies. Includes of headers
# outside SOURCE_ROOT (the tests' own support) and of the including file's
# own folder are not checked. Relative file names in the manifest are taken
# from FILE_ROOT.

cmake_minimum_required(VERSION 3.25)

if(NOT MANIFEST OR NOT SOURCE_ROOT)
  message(FATAL_ERROR "CheckIncludes: MANIFEST and SOURCE_ROOT are required")
endif()
get_filename_component(SOURCE_ROOT ${SOURCE_ROOT} ABSOLUTE)
# Files are shown relative to the folder that holds the source root.
get_filename_component(PROJECT_ROOT ${SOURCE_ROOT} DIRECTORY)

file(STRINGS ${MANIFEST} manifest_lines)
set(targets)
foreach(line IN LISTS manifest_lines)
  string(FIND "${line}" "|" first)
  string(SUBSTRING "${line}" 0 ${first} head)
  math(EXPR rest_start "${first} + 1")
  string(SUBSTRING "${line}" ${rest_start} -1 rest)
  if(head MATCHES "^@(.*)$")
    set(owner_${CMAKE_MATCH_1} ${rest})
    continue()
  endif()
  string(FIND "${rest}" "|" second)
  string(SUBSTRING "${rest}" 0 ${second} files)
  math(EXPR deps_start "${second} + 1")
  string(SUBSTRING "${rest}" ${deps_start} -1 deps)
  list(APPEND targets ${head})
  list(APPEND files_${head} ${files})
  list(APPEND deps_${head} ${deps})
endforeach()
list(REMOVE_DUPLICATES targets)

# Everything a target links, directly or through its dependencies.
function(closure_of target out)
  set(seen ${target})
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    foreach(dep IN LISTS deps_${current})
      # A harness variant stands for its library.
      string(REGEX REPLACE "_Harness$" "" dep "${dep}")
      if(NOT dep IN_LIST seen)
        list(APPEND seen ${dep})
        list(APPEND queue ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

set(violations 0)
foreach(target IN LISTS targets)
  closure_of(${target} linked)
  foreach(file IN LISTS files_${target})
    if(NOT IS_ABSOLUTE ${file})
      set(file ${FILE_ROOT}/${file})
    endif()
    if(NOT file MATCHES "\\.(h|c|cpp|l|y)$" OR NOT EXISTS ${file})
      continue()
    endif()
    get_filename_component(file_dir ${file} DIRECTORY)
    file(RELATIVE_PATH shown ${PROJECT_ROOT} ${file})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(include_line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" path "${include_line}")
      if(NOT path MATCHES "/")
        continue()
      endif()
      if(path MATCHES "^\\.")
        get_filename_component(resolved ${file_dir}/${path} ABSOLUTE)
        file(RELATIVE_PATH below ${SOURCE_ROOT} ${resolved})
        if(below MATCHES "^\\.\\./")
          continue()
        endif()
      elseif(EXISTS ${SOURCE_ROOT}/${path})
        set(below ${path})
      else()
        get_filename_component(folder ${path} DIRECTORY)
        if(NOT DEFINED owner_${folder})
          continue()
        endif()
        set(below ${path})
      endif()
      get_filename_component(folder ${below} DIRECTORY)
      if(NOT DEFINED owner_${folder})
        message("${shown}: includes \"${path}\" of the folder ${folder}, which no library builds")
        math(EXPR violations "${violations} + 1")
        continue()
      endif()
      set(owner ${owner_${folder}})
      if(NOT owner IN_LIST linked)
        message("${shown}: includes \"${path}\" of ${owner}, which ${target} does not link")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) outside the link graph")
endif()
list(LENGTH targets count)
message("The includes of ${count} targets follow their links.")
