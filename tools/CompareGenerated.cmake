# Runs GENERATOR into OUTPUT and fails unless OUTPUT equals CHECKED_IN.
#
# Fitting some tables takes minutes. The generators are deterministic and read
# nothing but their own code, so a verdict holds for as long as the generator
# program and the checked-in file are byte for byte the same: a passing pair is
# noted in the user's cache folder and not run again (MIVO_VERDICT_CACHE=0 in
# the environment always runs the generator).
file(SHA256 ${GENERATOR} generator_hash)
file(SHA256 ${CHECKED_IN} checked_in_hash)
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(cache_root "$ENV{XDG_CACHE_HOME}")
elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
  set(cache_root "$ENV{HOME}/.cache")
endif()
if(cache_root AND NOT "$ENV{MIVO_VERDICT_CACHE}" STREQUAL "0")
  get_filename_component(table_name ${CHECKED_IN} NAME)
  set(verdict "${cache_root}/mivo-amp2/generated-tables/${table_name}-${generator_hash}-${checked_in_hash}")
  if(EXISTS "${verdict}")
    message(STATUS "${CHECKED_IN} was checked against this same generator before: current")
    return()
  endif()
endif()

execute_process(COMMAND ${GENERATOR} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${CHECKED_IN} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${CHECKED_IN} is not what the generator makes now; regenerate it")
endif()
if(verdict)
  # A cache that cannot be written only costs the next run its time.
  get_filename_component(verdict_folder "${verdict}" DIRECTORY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E make_directory "${verdict_folder}" RESULT_VARIABLE ignored)
  execute_process(COMMAND ${CMAKE_COMMAND} -E touch "${verdict}" RESULT_VARIABLE ignored ERROR_QUIET)
endif()
