# Writes the fixed numbers' header of a planted numbers file and asks that it
# is, byte for byte, the header written out by hand beside it.
#
#   cmake -DHEADER=SystemNumbersHeader.cmake -DNUMBERS=Numbers.cdef -DEXPECTED=Numbers.h
#         -DWORK=<scratch folder> -P SystemNumbersHeaderCase.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -DNUMBERS=${NUMBERS} -DOUTPUT=${WORK}/SystemNumbers.h -P ${HEADER}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the header was not written: ${output}")
endif()
file(READ ${WORK}/SystemNumbers.h written)
file(READ ${EXPECTED} expected)
if(NOT written STREQUAL expected)
  message(FATAL_ERROR "the written header differs from ${EXPECTED}:\n${written}")
endif()
message("The header of ${NUMBERS} is the one written by hand.")
