# Fails when the library link graph (library-graph.txt, written by
# mivo_write_library_graph in MivoTargets.cmake) has a cycle, or when a
# library links one of a higher layer than its own. Libraries of one layer
# may link each other as long as there is no cycle. Given the include roots
# (include-roots.txt), also fails when a target adds another library's include
# root to its path instead of linking that library.
# Run as: cmake -DGRAPH=<build>/library-graph.txt [-DROOTS=<build>/include-roots.txt]
#   -P CheckLibraryArrows.cmake
cmake_minimum_required(VERSION 3.22)
if(NOT GRAPH OR NOT EXISTS "${GRAPH}")
  message(FATAL_ERROR "GRAPH (the build's library-graph.txt) is not set or missing")
endif()

# Folder and layer, bottom up (docs/ARCHITECTURE.md); a library belongs to the
# longest listed folder that holds it, unless it is listed by name
# ("lib:<name>"). "." is the build's own: options and the framework. The
# generated tables under tools/ are data the DSP layers link (dsp-common
# links none); the tools themselves are on top.
set(layers
  . 0
  dsp-common 10
  tools/cabinets 15
  tools/guitarmodeling 15
  dsp-amp 20
  dsp 30
  import/AudioProcessor 40
  import/VlmCommonLib 50
  import/VlmHWComm 60
  import/VlmModel 70
  src/AudioProcessor/utility 80
  src/AudioProcessor/Engine 81
  src/AudioProcessor/ExternalDevice 82
  src/AudioProcessor/Library 82
  lib:native-commands 83
  lib:native-commands-testsupport 83
  src/AudioProcessor/Update 84
  src/AudioProcessor/Webview 84
  src/AudioProcessor/Processor 85
  src/AudioProcessor/NativeCommandHandler 86
  src/AudioProcessor/Editor 87
  src/AudioProcessor/App 88
  tools 90
  probe 90
  bench 90)

include(${CMAKE_CURRENT_LIST_DIR}/RankTable.cmake)
mivo_read_ranks(layers folders)

# The layer of a folder: its longest listed ancestor (or itself).
function(layer_of folder out)
  set(best "")
  set(best_length -1)
  foreach(candidate IN LISTS folders)
    string(LENGTH "${candidate}" length)
    if(candidate MATCHES "^lib:")
      continue()
    endif()
    if(candidate STREQUAL "." OR folder STREQUAL candidate OR folder MATCHES "^${candidate}/")
      if(length GREATER best_length)
        set(best ${candidate})
        set(best_length ${length})
      endif()
    endif()
  endforeach()
  if(best STREQUAL "." AND NOT folder STREQUAL "." AND NOT folder MATCHES "^cmake(/|$)")
    set(best "")
  endif()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

file(STRINGS "${GRAPH}" lines)
set(libraries "")
set(faults "")
foreach(line IN LISTS lines)
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 folder)
  list(LENGTH fields field_count)
  set(links "")
  if(field_count GREATER 2)
    list(GET fields 2 links_text)
    string(REPLACE "," ";" links "${links_text}")
  endif()
  if(DEFINED "rank_lib:${name}")
    set(home "lib:${name}")
  else()
    layer_of("${folder}" home)
  endif()
  if(home STREQUAL "")
    list(APPEND faults "  ${name} (${folder}): the folder has no layer in ${CMAKE_CURRENT_LIST_FILE}")
    continue()
  endif()
  list(APPEND libraries ${name})
  set("links_${name}" ${links})
  set("folder_${name}" "${folder}")
  set("rank_of_${name}" ${rank_${home}})
endforeach()

# Arrows up.
foreach(name IN LISTS libraries)
  foreach(link IN LISTS links_${name})
    if(NOT DEFINED rank_of_${link})
      continue()
    endif()
    if(rank_of_${link} GREATER rank_of_${name})
      list(APPEND faults
        "  ${name} (${folder_${name}}, layer ${rank_of_${name}}) links ${link} (${folder_${link}}, layer ${rank_of_${link}})")
    endif()
  endforeach()
endforeach()

# Cycles: peel off the libraries whose links are all peeled; what stays is on
# or above a cycle, and walking links inside it finds one.
set(left ${libraries})
set(peeled TRUE)
while(peeled)
  set(peeled FALSE)
  set(still "")
  foreach(name IN LISTS left)
    set(ready TRUE)
    foreach(link IN LISTS links_${name})
      if(link IN_LIST left)
        set(ready FALSE)
        break()
      endif()
    endforeach()
    if(ready)
      set(peeled TRUE)
    else()
      list(APPEND still ${name})
    endif()
  endforeach()
  set(left ${still})
endwhile()
if(left)
  list(GET left 0 at)
  set(path ${at})
  while(TRUE)
    foreach(link IN LISTS links_${at})
      if(link IN_LIST left)
        set(at ${link})
        break()
      endif()
    endforeach()
    if(at IN_LIST path)
      list(FIND path ${at} start)
      list(SUBLIST path ${start} -1 cycle)
      list(APPEND cycle ${at})
      list(JOIN cycle " -> " shown)
      list(APPEND faults "  cycle: ${shown}")
      break()
    endif()
    list(APPEND path ${at})
  endwhile()
endif()

# Include roots used without the library: none may be, "<target>:<library>".
set(roots_without_link)
if(ROOTS)
  if(NOT EXISTS "${ROOTS}")
    message(FATAL_ERROR "ROOTS (the build's include-roots.txt) is missing: ${ROOTS}")
  endif()
  file(STRINGS "${ROOTS}" lines)
  foreach(line IN LISTS lines)
    string(REPLACE "|" ";" fields "${line}")
    list(GET fields 0 name)
    list(GET fields 1 folder)
    list(GET fields 2 owners_text)
    string(REPLACE "," ";" owners "${owners_text}")
    foreach(owner IN LISTS owners)
      if(NOT "${name}:${owner}" IN_LIST roots_without_link)
        list(APPEND faults "  ${name} (${folder}) adds the include root of ${owner} instead of linking it")
      endif()
    endforeach()
  endforeach()
endif()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Library links against the layers (a library links only its own layer or lower, never in a circle, and reaches another library's headers by linking it):\n${text}")
endif()
list(LENGTH libraries checked)
message(STATUS "${checked} libraries link one way")
