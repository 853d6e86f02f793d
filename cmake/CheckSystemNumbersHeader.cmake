# Holds the fixed numbers' header (SystemNumbers.h) against the class
# compiler's generated headers of the same folder: every number both define
# is defined alike, so that the core's name for a class or an operation of a
# higher layer is the number that class's own code is compiled with.
#
#   cmake -DDIR=<generated folder> -P CheckSystemNumbersHeader.cmake

cmake_minimum_required(VERSION 3.25)

set(pattern "^#define ([A-Za-z0-9_]+) (\\(\\((ClassNumber|OperationNumber|ClassOperationNumber|IntrinsicNumber)\\)[0-9]+\\))$")
file(STRINGS ${DIR}/SystemNumbers.h numbers REGEX "${pattern}")
list(LENGTH numbers count)
if(count EQUAL 0)
  message(FATAL_ERROR "${DIR}/SystemNumbers.h defines no numbers")
endif()
foreach(line IN LISTS numbers)
  string(REGEX MATCH "${pattern}" matched "${line}")
  set(number_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()

file(GLOB headers ${DIR}/*.xh ${DIR}/*.xph)
set(compared 0)
set(differences 0)
foreach(header IN LISTS headers)
  file(STRINGS ${header} lines REGEX "${pattern}")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "${pattern}" matched "${line}")
    if(NOT DEFINED number_${CMAKE_MATCH_1})
      continue()
    endif()
    math(EXPR compared "${compared} + 1")
    if(NOT number_${CMAKE_MATCH_1} STREQUAL CMAKE_MATCH_2)
      get_filename_component(name ${header} NAME)
      message("${name}: ${CMAKE_MATCH_1} is ${CMAKE_MATCH_2}, SystemNumbers.h has ${number_${CMAKE_MATCH_1}}")
      math(EXPR differences "${differences} + 1")
    endif()
  endforeach()
endforeach()
if(differences GREATER 0)
  message(FATAL_ERROR "${differences} number(s) of SystemNumbers.h differ from the class headers'")
endif()
if(compared EQUAL 0)
  message(FATAL_ERROR "no class header of ${DIR} defines a number of SystemNumbers.h")
endif()
message("SystemNumbers.h agrees with the class headers on ${compared} numbers.")
