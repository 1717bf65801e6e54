# Runs CheckFamilyIncludes.cmake on small made-up trees: each case writes one
# file with one include line and says whether the check must pass.
# Run as: cmake -DWORK_DIR=<a folder to write a scratch tree in> -P CheckFamilyIncludesCases.cmake
cmake_minimum_required(VERSION 3.22)
if(NOT WORK_DIR)
  message(FATAL_ERROR "WORK_DIR is not set")
endif()
set(check ${CMAKE_CURRENT_LIST_DIR}/CheckFamilyIncludes.cmake)
set(families Common Fx ORBA MivoDelay MivoDistortion MivoModulation Mastering ORBA2)

# <file in the tree>|<what it includes>|<PASS or FAIL>
set(cases
  "ORBA/Distortion/A.h|ORBA/Distortion/B.h|PASS"
  "ORBA2/Modulation/A.cpp|Common/Modulation/B.h|PASS"
  "Fx/Misc/A.h|Filters/FiltBiquad.h|PASS"
  "Lib/A.cpp|ORBA2/Delay/B.h|PASS"
  "Common/Distortion/A.h|Common/Modulation/B.h|PASS"
  "ORBA2/Delay/A.h|MivoDelay/B.h|FAIL"
  "ORBA2/Compressor/A.h|ORBA/Compressor/B.h|FAIL"
  "ORBA/NoiseGate/A.cpp|Fx/Misc/B.h|FAIL"
  "Fx/Modulation/A.h|ORBA/Modulation/B.h|FAIL"
  "Mastering/A.h|Fx/Reverb/B.h|FAIL"
  "Common/Distortion/A.h|Fx/Distortion/B.h|FAIL"
  "MivoDistortion/A.cpp|Lib/B.h|FAIL")

set(tree ${WORK_DIR}/family_includes_cases)
set(failed "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 included)
  list(GET fields 2 expected)
  file(REMOVE_RECURSE ${tree})
  foreach(family IN LISTS families)
    file(MAKE_DIRECTORY ${tree}/${family})
  endforeach()
  file(WRITE ${tree}/${file} "#pragma once\n#include <vector>\n  #  include \"${included}\" // why\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${check}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
  if(result EQUAL 0)
    set(outcome PASS)
  else()
    set(outcome FAIL)
  endif()
  if(NOT outcome STREQUAL expected)
    list(APPEND failed "  ${file} including ${included}: ${outcome}, expected ${expected}\n${error}")
  elseif(outcome STREQUAL "FAIL" AND NOT error MATCHES "${file} includes ${included}")
    list(APPEND failed "  ${file} including ${included}: the message does not name the line\n${error}")
  endif()
endforeach()
file(REMOVE_RECURSE ${tree})

if(failed)
  list(JOIN failed "\n" text)
  message(FATAL_ERROR "The family include check judged wrongly:\n${text}")
endif()
