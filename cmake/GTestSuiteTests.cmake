# Writes the CTest entries of one GoogleTest program: one entry per test suite,
# a suite of more than MIVO_SUITE_CHUNK tests split into entries of at most
# that many. Run by CTest before the tests (see mivo_add_gtest), with these set:
#   PROGRAM      the test program
#   WORKDIR      the folder it runs in
#   PREFIX       the start of every entry's name (the program's name)
#   LABELS       the entries' labels
#   TIMEOUT      each entry's time limit in seconds
#   TESTS_FILE   where the add_test lines go
#
# A process per test spends most of its time starting up (a test's own work is
# often under a millisecond) and a process per program leaves one long program
# alone on a core at the end; a process per suite costs a seventh of the first
# and keeps suites apart. scripts/run-test-programs.sh still runs every program
# whole.
set(MIVO_SUITE_CHUNK 40)

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}\n${listing_errors}")
endif()

# The listing: a suite line "Suite." (a typed or value-parameterised one may add
# "  # TypeParam = ..."), then its tests indented by two spaces.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "[ ]+#.*$" "" line "${line}")
  if(line MATCHES "^  ([^ ]+)$")
    if(suite STREQUAL "")
      continue()
    endif()
    list(APPEND "tests_of_${suite}" "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
  else()
    set(suite "")
  endif()
endforeach()

set(content "")
# add_entry(<name> <filter>)
macro(add_entry name filter)
  string(APPEND content
    "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " TIMEOUT ${TIMEOUT} LABELS [==[${LABELS}]==])\n")
endmacro()

foreach(suite IN LISTS suites)
  set(tests ${tests_of_${suite}})
  list(LENGTH tests count)
  if(count EQUAL 0)
    continue()
  endif()
  if(count LESS_EQUAL MIVO_SUITE_CHUNK)
    add_entry("${PREFIX}:${suite}" "${suite}.*")
    continue()
  endif()
  math(EXPR chunks "(${count} + ${MIVO_SUITE_CHUNK} - 1) / ${MIVO_SUITE_CHUNK}")
  math(EXPR last "${count} - 1")
  set(chunk 1)
  set(filter "")
  set(in_chunk 0)
  foreach(index RANGE ${last})
    list(GET tests ${index} test)
    if(filter STREQUAL "")
      set(filter "${suite}.${test}")
    else()
      string(APPEND filter ":${suite}.${test}")
    endif()
    math(EXPR in_chunk "${in_chunk} + 1")
    if(in_chunk EQUAL MIVO_SUITE_CHUNK OR index EQUAL last)
      add_entry("${PREFIX}:${suite}:${chunk}of${chunks}" "${filter}")
      math(EXPR chunk "${chunk} + 1")
      set(filter "")
      set(in_chunk 0)
    endif()
  endforeach()
endforeach()

file(WRITE "${TESTS_FILE}" "${content}")
