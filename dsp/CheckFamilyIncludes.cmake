# Fails when an include line of dsp/src points against the families' order:
# Common includes no family, and a family includes only families of a lower
# rank (a newer generation may stand on an older one, never the reverse), so
# no two families lean on each other. A piece two families share moves to
# Common (or to dsp-common when it is a generic building block).
# Run as: cmake -DSOURCE_DIR=<dsp/src> -P CheckFamilyIncludes.cmake
cmake_minimum_required(VERSION 3.22)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR (dsp/src) is not set")
endif()

# Family and rank; Lib (the registry) names every family and is not checked.
set(ranks
  Common 0
  Fx 1
  ORBA 2
  MivoDelay 2
  MivoDistortion 2
  MivoModulation 2
  Mastering 2
  ORBA2 3)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/RankTable.cmake)
mivo_read_ranks(ranks families)

# Every folder directly below SOURCE_DIR is either Lib or a ranked family, so
# a new family cannot slip past the check.
file(GLOB entries RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY ${SOURCE_DIR}/${entry} AND NOT entry STREQUAL "Lib" AND NOT entry IN_LIST families)
    message(FATAL_ERROR "dsp/src/${entry} has no rank in ${CMAKE_CURRENT_LIST_FILE}")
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
      if(NOT top IN_LIST families OR top STREQUAL family)
        continue()
      endif()
      if(family STREQUAL "Common" OR NOT rank_${top} LESS rank_${family})
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${path})
        list(APPEND faults "  ${shown} includes ${included}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes against the families' order (Common < Fx < ORBA, Mivo*, Mastering < ORBA2):\n${text}")
endif()
