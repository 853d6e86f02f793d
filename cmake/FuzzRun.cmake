# Runs a fuzz target for a fixed number of mutations with a fixed seed (see
# tavel_fuzz_run): PROGRAM, SCRATCH (the corpus folder, made afresh),
# SEEDS (folders separated by "|"), MUTATIONS, SEED. libFuzzer counts the
# seed inputs among its runs, so they are added to the count.
string(REPLACE "|" ";" seeds "${SEEDS}")
set(inputs 0)
foreach(folder ${seeds})
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${folder}/*)
  list(LENGTH files count)
  math(EXPR inputs "${inputs} + ${count}")
endforeach()
math(EXPR runs "${MUTATIONS} + ${inputs}")
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${PROGRAM} -seed=${SEED} -runs=${runs} -rss_limit_mb=2048 ${SCRATCH} ${seeds}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${status}) within ${runs} runs from seed ${SEED}")
endif()
