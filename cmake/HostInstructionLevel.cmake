# The host instruction level every target is compiled for.
#
# TAVEL_HOST_ISA names an -march level (x86-64, x86-64-v2, x86-64-v3, ...).
# Left at "auto", the configuration picks x86-64-v3 when the build machine
# runs it (it has movbe, a swapping load and store, so that a big-endian load
# of simulated memory is one instruction) and baseline x86-64 otherwise, and
# says which. Programs built for x86-64-v3 do not run on a machine without it:
# name the level explicitly to build for another machine.
# A host of another processor (the cross-compiled mips-be configuration)
# takes its compiler's own level.
if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  set(TAVEL_HOST_ISA_LEVEL ${CMAKE_SYSTEM_PROCESSOR})
  add_compile_definitions(TAVEL_HOST_ISA_LEVEL="${TAVEL_HOST_ISA_LEVEL}")
  return()
endif()

set(TAVEL_HOST_ISA "auto" CACHE STRING "Host instruction level (-march), or auto to take the build machine's")

if(TAVEL_HOST_ISA STREQUAL "auto")
  if(NOT DEFINED TAVEL_BUILD_MACHINE_HAS_V3)
    set(probe ${CMAKE_BINARY_DIR}/host-isa-probe.c)
    file(WRITE ${probe}
         "int main(void) {\n"
         "  __builtin_cpu_init();\n"
         "  return __builtin_cpu_supports(\"movbe\") && __builtin_cpu_supports(\"x86-64-v3\") ? 0 : 1;\n"
         "}\n")
    try_run(run_result compile_result ${CMAKE_BINARY_DIR}/host-isa-probe SOURCES ${probe})
    if(compile_result AND run_result EQUAL 0)
      set(has_v3 ON)
    else()
      set(has_v3 OFF)
    endif()
    set(TAVEL_BUILD_MACHINE_HAS_V3 ${has_v3} CACHE INTERNAL "the build machine runs x86-64-v3 (movbe)")
  endif()
  if(TAVEL_BUILD_MACHINE_HAS_V3)
    set(TAVEL_HOST_ISA_LEVEL x86-64-v3)
    set(reason "the build machine has movbe")
  else()
    set(TAVEL_HOST_ISA_LEVEL x86-64)
    set(reason "the build machine has no movbe")
  endif()
else()
  set(TAVEL_HOST_ISA_LEVEL ${TAVEL_HOST_ISA})
  set(reason "set by TAVEL_HOST_ISA")
endif()
message(STATUS "Host instruction level: ${TAVEL_HOST_ISA_LEVEL} (${reason})")
add_compile_options(-march=${TAVEL_HOST_ISA_LEVEL})
add_compile_definitions(TAVEL_HOST_ISA_LEVEL="${TAVEL_HOST_ISA_LEVEL}")
