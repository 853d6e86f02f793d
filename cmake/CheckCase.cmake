# Runs one of the build's checks on a planted case and asks for the expected
# outcome: the given output, and failure exactly when SHOULD_FAIL is 1. The
# variables named by FORWARD are handed to the check as they were given.
#
#   cmake -DCHECK=CheckIncludes.cmake -DFORWARD=MANIFEST,SOURCE_ROOT -DMANIFEST=... -DSOURCE_ROOT=...
#         -DEXPECTED=regex -DSHOULD_FAIL=0|1 -P CheckCase.cmake

cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" forward "${FORWARD}")
set(arguments)
foreach(name IN LISTS forward)
  # A list stays one argument.
  string(REPLACE ";" "\\;" value "${${name}}")
  list(APPEND arguments "-D${name}=${value}")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} ${arguments} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(SHOULD_FAIL AND result EQUAL 0)
  message(FATAL_ERROR "the check passed a planted violation")
endif()
if(NOT SHOULD_FAIL AND NOT result EQUAL 0)
  message(FATAL_ERROR "the check refused a sound case")
endif()
if(NOT output MATCHES "${EXPECTED}")
  message(FATAL_ERROR "the check's output lacks: ${EXPECTED}")
endif()
