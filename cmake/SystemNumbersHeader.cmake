# Writes the system's fixed numbers (SystemNumbers.cdef) as a C++ header of
# the generated folder, in the very form the class compiler gives them in a
# class's generated header:
#
#   #define Scene_ ((ClassNumber)277)
#   #define operation_ShutdownScene ((OperationNumber)1004)
#   #define operation_CommitAllChanges ((ClassOperationNumber)...)
#   #define intrinsic_GetTool ((IntrinsicNumber)...)
#
# The core reaches the classes of the layers above it by these numbers
# alone (a dispatched operation or intrinsic), so it needs no generated
# header of theirs. A macro that a class's header defines too is defined
# alike, so a file may include both.
#
#   cmake -DNUMBERS=SystemNumbers.cdef -DOUTPUT=SystemNumbers.h -P SystemNumbersHeader.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT NUMBERS OR NOT OUTPUT)
  message(FATAL_ERROR "SystemNumbersHeader: NUMBERS and OUTPUT are required")
endif()

set(name "[A-Za-z_][A-Za-z0-9_]*")
file(STRINGS ${NUMBERS} lines)
set(text "// Written by the build from SystemNumbers.cdef. Do not edit.\n\n#pragma once\n\n")
set(count 0)
set(line_number 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  string(REGEX REPLACE "//.*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "numbers start at [0-9]+;$" OR line MATCHES "^(predefined types|end interface);$"
     OR line MATCHES "^define interface ${name};$")
    continue()
  endif()
  if(line MATCHES "^class operation (${name}) = ([0-9]+);$")
    string(APPEND text "#define operation_${CMAKE_MATCH_1} ((ClassOperationNumber)${CMAKE_MATCH_2})\n")
  elseif(line MATCHES "^class (${name}) = ([0-9]+);$")
    string(APPEND text "#define ${CMAKE_MATCH_1}_ ((ClassNumber)${CMAKE_MATCH_2})\n")
  elseif(line MATCHES "^operation (${name}) = ([0-9]+);$")
    string(APPEND text "#define operation_${CMAKE_MATCH_1} ((OperationNumber)${CMAKE_MATCH_2})\n")
  elseif(line MATCHES "^intrinsic (${name}) = ([0-9]+);$")
    string(APPEND text "#define intrinsic_${CMAKE_MATCH_1} ((IntrinsicNumber)${CMAKE_MATCH_2})\n")
  else()
    # A form this reader does not know would leave its number out unseen.
    message("${NUMBERS}(${line_number}): not a number this header can write: ${line}")
    message(FATAL_ERROR "SystemNumbers.h was not written")
  endif()
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${NUMBERS}: no numbers")
endif()
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
