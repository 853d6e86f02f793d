# A repeatable run of a fuzz target, kept among the tests: a fixed seed and
# a fixed number of mutations of the seed inputs, from a scratch corpus made
# afresh for every run (so that what earlier runs found does not change
# what this one tries). Seed folders are relative to tests/fixtures unless
# absolute. Left out with the fuzz target itself. Its time limit is a guard
# against a hang, many times what the run takes on a loaded machine; the
# outcome is the runs', whatever the speed.
#
#   tavel_fuzz_run(Name SEEDS folder... [MUTATIONS n] [SEED n])
function(tavel_fuzz_run name)
  cmake_parse_arguments(ARG "" "MUTATIONS;SEED" "SEEDS" ${ARGN})
  if(NOT TARGET ${name})
    return()
  endif()
  if(NOT ARG_MUTATIONS)
    set(ARG_MUTATIONS 2000)
  endif()
  if(NOT ARG_SEED)
    set(ARG_SEED 1)
  endif()
  set(folders)
  foreach(folder ${ARG_SEEDS})
    if(NOT IS_ABSOLUTE ${folder})
      set(folder ${TAVEL_FIXTURES_DIR}/${folder})
    endif()
    list(APPEND folders ${folder})
  endforeach()
  string(REPLACE ";" "|" folder_list "${folders}")
  add_test(NAME ${name}Repeatable
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=${CMAKE_BINARY_DIR}/tests/${name}
                   -DSCRATCH=${TAVEL_FUZZ_DIR}/${name}.repeatable -DSEEDS=${folder_list}
                   -DMUTATIONS=${ARG_MUTATIONS} -DSEED=${ARG_SEED} -P ${PROJECT_SOURCE_DIR}/cmake/FuzzRun.cmake
           WORKING_DIRECTORY ${TAVEL_FUZZ_DIR})
  set_tests_properties(${name}Repeatable PROPERTIES TIMEOUT 300)
endfunction()
