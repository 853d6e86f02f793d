# Checks the architecture: the link graph between the targets and the
# includes of every target against it.
#
#   cmake -DMANIFEST=include-manifest.txt -DSOURCE_ROOT=src [-DFILE_ROOT=dir] -P CheckIncludes.cmake
#
# The manifest (written by the configuration, see Tavel.cmake) has a line
#   target|file;file...|dep;dep...|layer name
# per target (for the libraries and programs of the system, the name its
# layer is found by; empty for tests and benchmarks, which may link
# anything), a line
#   @folder|library
# per folder below SOURCE_ROOT that a library owns, and a line
#   =number|pattern;pattern...[|layer;layer...]
# per layer, from the bottom, whose patterns name its targets (names of
# letters, digits and _, where * matches any run of characters; of several
# matching patterns the longest wins), and the layers below it that it
# stands on when not all of them. A layer's number may have a fraction: the
# groups of one layer (4.1, 4.2, ...) are ordered like layers.
#
# Six rules:
# - no cycle in the links between targets;
# - a layered target links no target of a higher layer;
# - a target of a layer that names the layers it stands on links only
#   targets of its own layer and of those;
# - an include (quoted or in angle brackets) that names a header below
#   SOURCE_ROOT belongs to the target itself or to a library it links,
#   directly or through its dependencies. Includes of headers outside
#   SOURCE_ROOT (the tests' own support) and of the including file's own
#   folder are not checked;
# - a generated header of a class (X.xh or X.xph, included directly or named
#   by TAVEL_GENERATED_HEADER) belongs to the library whose folder holds the
#   class's definition file X.cdef, and the same holds for it;
# - no file uses the test framework's internals (the tests' own support
#   has the capture of an output stream).
# A violation in a file is reported with the file and line.
# Relative file names in the manifest are taken from FILE_ROOT.

cmake_minimum_required(VERSION 3.25)

if(NOT MANIFEST OR NOT SOURCE_ROOT)
  message(FATAL_ERROR "CheckIncludes: MANIFEST and SOURCE_ROOT are required")
endif()
get_filename_component(SOURCE_ROOT ${SOURCE_ROOT} ABSOLUTE)
if(FILE_ROOT)
  get_filename_component(FILE_ROOT ${FILE_ROOT} ABSOLUTE)
endif()
# Files are shown relative to the folder that holds the source root.
get_filename_component(PROJECT_ROOT ${SOURCE_ROOT} DIRECTORY)

file(STRINGS ${MANIFEST} manifest_lines)
set(targets)
set(layers)
foreach(line IN LISTS manifest_lines)
  # Split by position: empty fields would vanish from a list.
  string(FIND "${line}" "|" first)
  string(SUBSTRING "${line}" 0 ${first} head)
  math(EXPR rest_start "${first} + 1")
  string(SUBSTRING "${line}" ${rest_start} -1 rest)
  if(head MATCHES "^@(.*)$")
    set(owner_${CMAKE_MATCH_1} ${rest})
    continue()
  endif()
  if(head MATCHES "^=([0-9]+(\\.[0-9]+)?)$")
    set(layer ${CMAKE_MATCH_1})
    list(APPEND layers ${layer})
    string(FIND "${rest}" "|" bar)
    if(bar EQUAL -1)
      set(patterns_${layer} ${rest})
    else()
      string(SUBSTRING "${rest}" 0 ${bar} patterns_${layer})
      math(EXPR over_start "${bar} + 1")
      string(SUBSTRING "${rest}" ${over_start} -1 over)
      if(NOT over STREQUAL "")
        set(over_${layer} ${over})
      endif()
    endif()
    continue()
  endif()
  string(FIND "${rest}" "|" second)
  string(SUBSTRING "${rest}" 0 ${second} files)
  math(EXPR deps_start "${second} + 1")
  string(SUBSTRING "${rest}" ${deps_start} -1 rest)
  string(FIND "${rest}" "|" third)
  if(third EQUAL -1)
    set(deps "${rest}")
    set(layer_name "")
  else()
    string(SUBSTRING "${rest}" 0 ${third} deps)
    math(EXPR layered_start "${third} + 1")
    string(SUBSTRING "${rest}" ${layered_start} -1 layer_name)
  endif()
  list(APPEND targets ${head})
  list(APPEND files_${head} ${files})
  foreach(dep IN LISTS deps)
    # A harness variant stands for its library.
    string(REGEX REPLACE "_Harness$" "" dep "${dep}")
    list(APPEND deps_${head} ${dep})
  endforeach()
  if(NOT layer_name STREQUAL "")
    set(layered_${head} ${layer_name})
  endif()
endforeach()
list(REMOVE_DUPLICATES targets)

set(violations 0)
macro(report text)
  message("${text}")
  math(EXPR violations "${violations} + 1")
endmacro()

# The line of a file on which `text` (a whole line of it) first stands.
function(line_of file text out)
  file(READ ${file} content)
  string(FIND "${content}" "${text}" at)
  set(line 1)
  if(at GREATER 0)
    string(SUBSTRING "${content}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks count)
    math(EXPR line "${count} + 1")
  endif()
  set(${out} ${line} PARENT_SCOPE)
endfunction()

# The layer of a name: the layer of its longest matching pattern.
function(layer_of name out)
  set(best "")
  set(best_length -1)
  foreach(layer IN LISTS layers)
    foreach(pattern IN LISTS patterns_${layer})
      string(REPLACE "*" ".*" regex "${pattern}")
      string(LENGTH "${pattern}" length)
      if(name MATCHES "^${regex}$" AND length GREATER best_length)
        set(best ${layer})
        set(best_length ${length})
      endif()
    endforeach()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

foreach(target IN LISTS targets)
  if(layered_${target})
    layer_of(${layered_${target}} layer)
    if(layer STREQUAL "")
      report("${target}: in no layer (add it to a layer's patterns)")
    endif()
    set(layer_${target} ${layer})
  endif()
endforeach()

# Upward links: a layered target links nothing of a layer above its own.
foreach(target IN LISTS targets)
  if(NOT layered_${target} OR layer_${target} STREQUAL "")
    continue()
  endif()
  foreach(dep IN LISTS deps_${target})
    if(layered_${dep} AND NOT layer_${dep} STREQUAL "" AND layer_${dep} GREATER layer_${target})
      report("${target} (layer ${layer_${target}}) links ${dep} of layer ${layer_${dep}} above it")
    endif()
  endforeach()
endforeach()

# Skipped layers: a layer that stands on some layers below it only (the
# kit's tools on the platform and the shared libraries, never the core) has
# targets that link nothing of the layers between.
foreach(target IN LISTS targets)
  if(NOT layered_${target} OR layer_${target} STREQUAL "" OR NOT DEFINED over_${layer_${target}})
    continue()
  endif()
  foreach(dep IN LISTS deps_${target})
    if(NOT layered_${dep} OR layer_${dep} STREQUAL "" OR NOT layer_${dep} LESS layer_${target})
      continue()
    endif()
    if(NOT layer_${dep} IN_LIST over_${layer_${target}})
      report("${target} (layer ${layer_${target}}) links ${dep} of layer ${layer_${dep}}, a layer it does not stand on")
    endif()
  endforeach()
endforeach()

# Cycles: a depth-first walk; a link back to a target still on the walk's
# path closes a cycle, reported once with the path that makes it.
set(done)
foreach(root IN LISTS targets)
  if(root IN_LIST done)
    continue()
  endif()
  # The stack holds "target:next dependency index" frames.
  set(path ${root})
  set(indices 0)
  while(path)
    list(GET path -1 current)
    list(GET indices -1 index)
    list(LENGTH deps_${current} count)
    if(index GREATER_EQUAL count)
      list(APPEND done ${current})
      list(POP_BACK path)
      list(POP_BACK indices)
      continue()
    endif()
    list(GET deps_${current} ${index} dep)
    math(EXPR index "${index} + 1")
    list(POP_BACK indices)
    list(APPEND indices ${index})
    if(dep IN_LIST done OR NOT dep IN_LIST targets)
      continue()
    endif()
    list(FIND path ${dep} at)
    if(at GREATER -1)
      list(SUBLIST path ${at} -1 cycle)
      list(APPEND cycle ${dep})
      list(JOIN cycle " -> " shown)
      report("a cycle of links: ${shown}")
      continue()
    endif()
    list(APPEND path ${dep})
    list(APPEND indices 0)
  endwhile()
endforeach()

# Everything a target links, directly or through its dependencies.
function(closure_of target out)
  set(seen ${target})
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    foreach(dep IN LISTS deps_${current})
      if(NOT dep IN_LIST seen)
        list(APPEND seen ${dep})
        list(APPEND queue ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

set(include_pattern "^[ \t]*#[ \t]*include[ \t]*(\"[^\"]+\"|<[^>]+>)")
# The generated headers of the system's classes, by the class's base name:
# the folder below SOURCE_ROOT of its definition file.
set(generated_pattern "^[ \t]*#[ \t]*(include|define[ \t]+TAVEL_GENERATED_HEADER)[ \t]*\"([A-Za-z0-9_]+)\\.xp?h\"")
file(GLOB_RECURSE definitions ${SOURCE_ROOT}/*.cdef)
foreach(definition IN LISTS definitions)
  get_filename_component(name ${definition} NAME_WE)
  get_filename_component(folder ${definition} DIRECTORY)
  file(RELATIVE_PATH folder ${SOURCE_ROOT} ${folder})
  set(definition_folder_${name} ${folder})
endforeach()

# Reports an include of a header of `owner` that `target` does not link.
macro(report_unlinked spelled owner)
  line_of(${file} "${include_line}" line)
  if(layer_${target} AND layer_${owner} AND layer_${owner} GREATER layer_${target})
    report("${shown}(${line}): includes ${spelled} of ${owner} of layer ${layer_${owner}}, above ${target} (layer ${layer_${target}})")
  else()
    report("${shown}(${line}): includes ${spelled} of ${owner}, which ${target} does not link")
  endif()
endmacro()

# The test framework's internals, named in code (not in a comment).
set(internals_pattern "^[^/]*testing::internal::")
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
    file(STRINGS ${file} internals REGEX "${internals_pattern}")
    foreach(internals_line IN LISTS internals)
      line_of(${file} "${internals_line}" line)
      report("${shown}(${line}): uses the test framework's internals (capture output with testsupport::OutputCapture)")
    endforeach()
    file(STRINGS ${file} includes REGEX "${include_pattern}")
    foreach(include_line IN LISTS includes)
      string(REGEX MATCH "${include_pattern}" written "${include_line}")
      string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]+)[\">]$" "\\1" path "${written}")
      string(REGEX REPLACE "^[^\"<]*([\"<].*)$" "\\1" spelled "${written}")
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
        line_of(${file} "${include_line}" line)
        report("${shown}(${line}): includes ${spelled} of the folder ${folder}, which no library builds")
        continue()
      endif()
      set(owner ${owner_${folder}})
      if(NOT owner IN_LIST linked)
        report_unlinked("${spelled}" ${owner})
      endif()
    endforeach()
    file(STRINGS ${file} generated REGEX "${generated_pattern}")
    foreach(include_line IN LISTS generated)
      string(REGEX MATCH "${generated_pattern}" written "${include_line}")
      set(name ${CMAKE_MATCH_2})
      string(REGEX REPLACE "^.*(\"[^\"]+\")$" "\\1" spelled "${written}")
      if(NOT DEFINED definition_folder_${name})
        continue()
      endif()
      set(folder ${definition_folder_${name}})
      if(NOT DEFINED owner_${folder})
        line_of(${file} "${include_line}" line)
        report("${shown}(${line}): includes the generated ${spelled} of ${folder}/${name}.cdef, which no library builds")
        continue()
      endif()
      set(owner ${owner_${folder}})
      if(NOT owner IN_LIST linked)
        report_unlinked("the generated ${spelled}" ${owner})
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} violation(s) of the architecture: see above")
endif()
list(LENGTH targets count)
message("The links of ${count} targets keep to their layers, and their includes follow the links.")
