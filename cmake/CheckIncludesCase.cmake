# Runs the architecture check on one planted case and asks for the expected
# outcome: the given output, and failure exactly when SHOULD_FAIL is 1.
#
#   cmake -DMANIFEST=... -DSOURCE_ROOT=... -DFILE_ROOT=... -DCHECK=CheckIncludes.cmake
#         -DEXPECTED=regex -DSHOULD_FAIL=0|1 -P CheckIncludesCase.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${MANIFEST} -DSOURCE_ROOT=${SOURCE_ROOT}
                        -DFILE_ROOT=${FILE_ROOT} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(SHOULD_FAIL AND result EQUAL 0)
  message(FATAL_ERROR "the check passed a planted violation")
endif()
if(NOT SHOULD_FAIL AND NOT result EQUAL 0)
  message(FATAL_ERROR "the check refused a sound graph")
endif()
if(NOT output MATCHES "${EXPECTED}")
  message(FATAL_ERROR "the check's output lacks: ${EXPECTED}")
endif()
