# Runs GENERATOR (a command; ARGUMENTS before the output folder) into the
# folder OUTPUT and fails unless it made exactly the CHECKED_IN folder's files
# that match PATTERN, each byte for byte the same. For quick generators of
# several files (no verdict cache, unlike CompareGenerated.cmake).
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
execute_process(COMMAND ${GENERATOR} ${ARGUMENTS} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${status})")
endif()
file(GLOB checked_in RELATIVE ${CHECKED_IN} ${CHECKED_IN}/${PATTERN})
file(GLOB made RELATIVE ${OUTPUT} ${OUTPUT}/${PATTERN})
set(stale "")
foreach(name IN LISTS checked_in made)
  if(NOT EXISTS ${OUTPUT}/${name} OR NOT EXISTS ${CHECKED_IN}/${name})
    list(APPEND stale ${name})
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT}/${name} ${CHECKED_IN}/${name}
    RESULT_VARIABLE differs)
  if(differs)
    list(APPEND stale ${name})
  endif()
endforeach()
list(REMOVE_DUPLICATES stale)
if(stale)
  list(JOIN stale ", " stale_names)
  message(FATAL_ERROR "${CHECKED_IN}: ${stale_names} not what the generator makes now (see ${OUTPUT}); "
    "regenerate them")
endif()
