# Plants a generated folder with the compiled files of two class definition
# files and two object files, runs the prune step as if one of each had been
# deleted from the source, and asks that exactly the deleted ones' files are
# gone and everything else (the kept files, the image, a file of another
# kind) is still there.
#
#   cmake -DPRUNE=PruneGenerated.cmake -DWORK=<scratch folder> -P PruneGeneratedCase.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(kept Kept.cdef Kept.cdef.x Kept.xh Kept.xph Other.cdef Other.cdef.x Other.xh Other.xph Things.odef.x
         System.o System.debug.x Notes.txt)
set(gone Gone.cdef Gone.cdef.x Gone.xh Gone.xph GoneThings.odef.x)
foreach(file ${kept} ${gone})
  file(WRITE ${WORK}/${file} "")
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DDIR=${WORK} -DCLASSES=Kept,Other -DOBJECTS=Things -P ${PRUNE}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the prune step failed")
endif()
foreach(file ${kept})
  if(NOT EXISTS ${WORK}/${file})
    message(FATAL_ERROR "${file} was removed although its source is there")
  endif()
endforeach()
foreach(file ${gone})
  if(EXISTS ${WORK}/${file})
    message(FATAL_ERROR "${file} is still there although its source is gone")
  endif()
endforeach()
if(NOT output MATCHES "Removing Gone.cdef.x: its definition file is gone")
  message(FATAL_ERROR "the prune step does not say what it removed")
endif()
file(REMOVE_RECURSE ${WORK})
