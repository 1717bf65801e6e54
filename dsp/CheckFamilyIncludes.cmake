# Fails when an include line of dsp/src crosses between effect families:
# Common includes no family, and a family includes only itself and Common
# (dsp-common is outside dsp/src and open to all), so no two families lean
# on each other. A piece two families share moves to Common (or to
# dsp-common when it is a generic building block).
# Run as: cmake -DSOURCE_DIR=<dsp/src> -P CheckFamilyIncludes.cmake
cmake_minimum_required(VERSION 3.22)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR (dsp/src) is not set")
endif()

# The family roots; Lib (the registry) names every family and is not checked.
set(families Common Fx ORBA MivoDelay MivoDistortion MivoModulation Mastering ORBA2)

# Every folder directly below SOURCE_DIR is either Lib or a listed family, so
# a new family cannot slip past the check.
file(GLOB entries RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY ${SOURCE_DIR}/${entry} AND NOT entry STREQUAL "Lib" AND NOT entry IN_LIST families)
    message(FATAL_ERROR "dsp/src/${entry} is not listed in ${CMAKE_CURRENT_LIST_FILE}")
  endif()
endforeach()

set(faults "")
foreach(family IN LISTS families)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${family}/*.h ${SOURCE_DIR}/${family}/*.cpp)
  foreach(path IN LISTS files)
    file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
      string(REGEX MATCH "^[^/]+" top "${included}")
      if(top STREQUAL family OR top STREQUAL "Common")
        continue()
      endif()
      if(top IN_LIST families OR top STREQUAL "Lib")
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${path})
        list(APPEND faults "  ${shown} includes ${included}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes across the effect families (a family includes only itself, Common and dsp-common; Common includes no family):\n${text}")
endif()
