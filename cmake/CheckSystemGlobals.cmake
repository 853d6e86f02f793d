# Checks that every mutable global of the core's libraries is a system
# global, which every restart of the board gives its load-time value again
# (Platform/Board/SystemGlobals.h), or host state that a restart must keep,
# listed with its reason.
#
#   cmake -DOBJDUMP=objdump -DLIBRARIES=lib.a,lib.a... -DHOST_STATE=HostState.txt [-DSANITIZERS=ON] [-DDEVICE=ON]
#         [-DWORD32=ON] [-DPARTIAL=ON] -P CheckSystemGlobals.cmake
#
# (the libraries separated by commas or semicolons; SANITIZERS says that
# they were built with the sanitizers, WORD32 that they are a 32-bit host's).
# With -DKIT=ON it checks the kit's
# libraries instead: they have no system globals, a tool's run keeps its
# state in its ToolRun, and the list names the process's own state.
#
# A mutable global is an object symbol (namespace-scope, class static or
# function-local static) in a writable data section: .data (but not
# .data.rel.ro, which is read-only once relocated), .bss, .tdata or .tbss.
# System globals lie in the section tavel_system_globals instead, and the
# dispatcher's call-site caches, host state marked where one macro defines
# them, in tavel_host_caches. The guard
# variable of a function-local static goes with the static. The compiler
# leaves the statics of a template out of the named section whatever their
# mark, so that the check finds them too: keep system globals out of
# templates.
#
# The host-state list names each global by its place: one line per file,
#   Library/File.cpp: name, name... | reason
# where Library is the library's target (its harness variant stands for
# it), File.cpp the source whose object defines the globals, and each name
# the demangled name, exactly (no pattern: a global of the same name in
# another file, an anonymous namespace's or a function's static of another
# file included, is not listed by it). The names are separated by ", "
# outside parentheses and angle brackets. A line starting with [sanitizers]
# names globals that only builds with the sanitizers have, [no sanitizers]
# ones that only builds without them have; [simulator] ones
# that only the simulator build has (the device build leaves out the
# simulator's checks and test hooks); [32-bit] ones that only a 32-bit
# host's build has.
# A line without its place or its reason, and a name that no global of the
# libraries has at that place, fail the check as well: the list names
# nothing that is not there and nothing without its reason. Lines starting
# with # are comments.

cmake_minimum_required(VERSION 3.25)

if(NOT OBJDUMP OR NOT LIBRARIES OR NOT HOST_STATE)
  message(FATAL_ERROR "CheckSystemGlobals: OBJDUMP, LIBRARIES and HOST_STATE are required")
endif()

string(REPLACE "," ";" LIBRARIES "${LIBRARIES}")

set(failures 0)
macro(report text)
  message("${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# The names of one line: split at ", " where no parenthesis or angle
# bracket is open.
function(split_names text out)
  string(REPLACE ", " ";" pieces "${text}")
  set(names)
  set(current "")
  foreach(piece IN LISTS pieces)
    if(current STREQUAL "")
      set(current "${piece}")
    else()
      string(APPEND current ", ${piece}")
    endif()
    string(REGEX MATCHALL "[(<]" opened "${current}")
    string(REGEX MATCHALL "[)>]" closed "${current}")
    list(LENGTH opened opened_count)
    list(LENGTH closed closed_count)
    # "operator->" and its kind close nothing: count only what balances.
    if(opened_count LESS_EQUAL closed_count)
      list(APPEND names "${current}")
      set(current "")
    endif()
  endforeach()
  if(NOT current STREQUAL "")
    list(APPEND names "${current}")
  endif()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The list: per place and name, the line that allows it (by a digest of
# both, as names hold any character), and the entries seen.
file(STRINGS ${HOST_STATE} list_lines)
set(entries)
set(line_number 0)
foreach(line IN LISTS list_lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT line MATCHES "^([^|]*[^ |])[ ]*\\|[ ]*([^ ].*)$")
    report("${HOST_STATE}(${line_number}): host state without its reason: ${line}")
    continue()
  endif()
  set(allowed "${CMAKE_MATCH_1}")
  if(allowed MATCHES "^\\[sanitizers\\] *(.*)$")
    if(NOT SANITIZERS)
      continue()
    endif()
    set(allowed "${CMAKE_MATCH_1}")
  elseif(allowed MATCHES "^\\[no sanitizers\\] *(.*)$")
    if(SANITIZERS)
      continue()
    endif()
    set(allowed "${CMAKE_MATCH_1}")
  elseif(allowed MATCHES "^\\[simulator\\] *(.*)$")
    if(DEVICE)
      continue()
    endif()
    set(allowed "${CMAKE_MATCH_1}")
  elseif(allowed MATCHES "^\\[32-bit\\] *(.*)$")
    if(NOT WORD32)
      continue()
    endif()
    set(allowed "${CMAKE_MATCH_1}")
  endif()
  if(NOT allowed MATCHES "^([A-Za-z0-9_]+/[^ :]+): (.+)$")
    report("${HOST_STATE}(${line_number}): host state without its place (Library/File.cpp: name): ${line}")
    continue()
  endif()
  set(place "${CMAKE_MATCH_1}")
  split_names("${CMAKE_MATCH_2}" names)
  foreach(name IN LISTS names)
    string(MD5 key "${place}: ${name}")
    list(LENGTH entries index)
    set(entry_${key} ${index})
    set(shown_${index} "${place}: ${name}")
    set(line_${index} ${line_number})
    set(used_${index} OFF)
    list(APPEND entries ${index})
    # Where else the name is allowed, for the report of one in another file.
    string(MD5 name_key "${name}")
    list(APPEND places_${name_key} "${place}")
  endforeach()
endforeach()

set(system_globals 0)
set(host_caches 0)
set(host_state 0)
foreach(library IN LISTS LIBRARIES)
  get_filename_component(library_name ${library} NAME)
  # The library's target: the archive's name without lib, .a and the
  # harness variant's suffix.
  string(REGEX REPLACE "^lib(.*)\\.a$" "\\1" target_name "${library_name}")
  string(REGEX REPLACE "_Harness$" "" target_name "${target_name}")
  # A name of its own: checks may run side by side in one folder.
  string(RANDOM LENGTH 12 tag)
  set(listing ${CMAKE_CURRENT_BINARY_DIR}/${library_name}.${tag}.symbols)
  execute_process(COMMAND ${OBJDUMP} -t -C ${library} OUTPUT_FILE ${listing} RESULT_VARIABLE result
                  ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    report("${library_name}: objdump failed: ${errors}")
    continue()
  endif()
  # Member headers and object symbols of writable sections and of the
  # system globals' section; the flags column is 7 characters wide, the 7th
  # O for an object.
  file(STRINGS ${listing} symbols
       REGEX "(: +file format )|(^[0-9a-f]+ ......O (\\.data|\\.bss|\\.tdata|\\.tbss|tavel_system_globals|tavel_host_caches))")
  file(REMOVE ${listing})
  set(member "")
  foreach(symbol IN LISTS symbols)
    if(symbol MATCHES "^(.*): +file format ")
      set(member "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "\\.o(bj)?$" "" source "${member}")
      set(place "${target_name}/${source}")
      continue()
    endif()
    if(NOT symbol MATCHES "^[0-9a-f]+ ......O ([^\t]+)\t[0-9a-f]+ (.*)$")
      continue()
    endif()
    set(section "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "^\\.(hidden|protected|internal) " "" name "${name}")
    # Names are matched without their ABI tags.
    string(REGEX REPLACE "\\[abi:[A-Za-z0-9_]+\\]" "" name "${name}")
    if(section STREQUAL "tavel_system_globals")
      math(EXPR system_globals "${system_globals} + 1")
      continue()
    endif()
    if(section STREQUAL "tavel_host_caches")
      math(EXPR host_caches "${host_caches} + 1")
      continue()
    endif()
    if(section MATCHES "^\\.data\\.rel\\.ro")
      continue()
    endif()
    # The compiler's own: references to exception personalities and type
    # information, and the sanitizers' bookkeeping.
    if(name MATCHES "^(DW\\.ref\\.|__asan|__odr_asan|__ubsan|__sancov|\\.L)")
      continue()
    endif()
    string(REGEX REPLACE "^guard variable for " "" name "${name}")
    string(MD5 key "${place}: ${name}")
    if(DEFINED entry_${key})
      set(used_${entry_${key}} ON)
      math(EXPR host_state "${host_state} + 1")
      continue()
    endif()
    string(MD5 name_key "${name}")
    set(elsewhere "")
    if(DEFINED places_${name_key})
      list(JOIN places_${name_key} ", " listed_places)
      set(elsewhere " (the list allows the name in ${listed_places} only)")
    endif()
    if(KIT)
      report("${place}: ${name} (${section}) is a mutable global of the kit${elsewhere}: keep it in the tool's run (ToolRun), or list it at its place as process state with its reason")
    else()
      report("${place}: ${name} (${section}) is a mutable global outside the system globals${elsewhere}: define it TAVEL_SYSTEM_GLOBAL constinit, or list it at its place as host state with its reason")
    endif()
  endforeach()
endforeach()

# A build of only some of the libraries (PARTIAL, a cross-compiled one)
# cannot tell a stale line from one of a library it leaves out.
foreach(index IN LISTS entries)
  if(NOT used_${index} AND NOT PARTIAL)
    report("${HOST_STATE}(${line_${index}}): host state that no library has at its place: ${shown_${index}}")
  endif()
endforeach()

list(LENGTH LIBRARIES library_count)
if(failures GREATER 0 AND KIT)
  message(FATAL_ERROR "${failures} mutable globals of the kit outside its runs or wrongly listed")
elseif(failures GREATER 0)
  message(FATAL_ERROR "${failures} mutable globals of the core outside the system globals or wrongly listed")
endif()
if(KIT)
  message("The mutable globals of ${library_count} libraries: ${host_state} process state")
else()
  message("The mutable globals of ${library_count} libraries: ${system_globals} system globals, ${host_state} host state, ${host_caches} call-site caches")
endif()
