# Fails when any of LIBRARIES (comma-separated static libraries) has an
# undefined reference to malloc, calloc, realloc, free or the C++ operators
# new and delete.
#   cmake -DNM=nm -DLIBRARIES=a.a,b.a -P CheckNoAllocator.cmake
string(REPLACE "," ";" LIBRARIES "${LIBRARIES}")
set(found)
foreach(library IN LISTS LIBRARIES)
  execute_process(COMMAND ${NM} --undefined-only --demangle ${library}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE result ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "CheckNoAllocator: ${NM} failed on ${library}")
  endif()
  string(REGEX MATCHALL "[^\n]*( U )(malloc|calloc|realloc|free|aligned_alloc|posix_memalign|operator new|operator delete)[^\n]*"
         hits "${symbols}")
  foreach(hit IN LISTS hits)
    list(APPEND found "${library}: ${hit}")
  endforeach()
endforeach()
if(found)
  string(REPLACE ";" "\n" found "${found}")
  message(FATAL_ERROR "The soft modem refers to an allocator:\n${found}")
endif()
list(LENGTH LIBRARIES count)
message(STATUS "No allocator in the ${count} soft modem libraries")
