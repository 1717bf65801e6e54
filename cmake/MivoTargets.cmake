# Helpers shared by every library folder.

# mivo_unity_build(<targets...> [BATCH_SIZE <n>])
# Batches a target's sources into a few translation units (see MIVO_UNITY_BUILD),
# 8 files each unless BATCH_SIZE says otherwise.
# Names at file scope (anonymous namespaces included) must then differ between
# the files of one target.
function(mivo_unity_build)
  cmake_parse_arguments(ARG "" "BATCH_SIZE" "" ${ARGN})
  if(NOT MIVO_UNITY_BUILD)
    return()
  endif()
  if(NOT ARG_BATCH_SIZE)
    set(ARG_BATCH_SIZE 8)
  endif()
  foreach(target IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ARG_BATCH_SIZE})
      # A test fixture in an anonymous namespace is fine in its own file; GCC only
      # warns because the batch file includes it (Clang has no such warning).
      target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
  endforeach()
endfunction()

# mivo_add_library(<name> ROOT <dir> [DEPS <targets...>])
# A static library from every .cpp below <dir>/src; <dir>/src is its include root.
function(mivo_add_library name)
  cmake_parse_arguments(ARG "" "ROOT" "DEPS" ${ARGN})
  if(NOT ARG_ROOT)
    set(ARG_ROOT ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_ROOT}/src/*.cpp ${ARG_ROOT}/src/*.c)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${ARG_ROOT}/src)
  target_link_libraries(${name} PUBLIC mivo_options ${ARG_DEPS})
endfunction()

# mivo_add_gtest(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [TIMEOUT <s>]
#                [WHOLE_RUN_SHARDS <n>])
# One GoogleTest program; each of its suites becomes a CTest entry. A source file
# may belong to one test program only (two would run its tests twice).
# WHOLE_RUN_SHARDS splits a long program's whole run (scripts/run-test-programs.sh)
# into n GoogleTest shards, each one process, so that they run side by side.
function(mivo_add_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT;WHOLE_RUN_SHARDS" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  get_property(claimed GLOBAL PROPERTY MIVO_GTEST_SOURCES)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(path ${source} ABSOLUTE)
    if(path IN_LIST claimed)
      message(FATAL_ERROR "${name}: ${path} is already part of another test program; "
                          "name its folder in OWN_TARGET_DIRS of mivo_add_library_tests")
    endif()
    set_property(GLOBAL APPEND PROPERTY MIVO_GTEST_SOURCES ${path})
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  # 16 test files a batch: GoogleTest's and the shared headers' parsing is
  # about half a batch's time, and 8 to a batch cost a fifth more in all.
  mivo_unity_build(${name} BATCH_SIZE 16)
  if(MIVO_SANITIZE STREQUAL "address")
    # The test code itself is compiled without optimisation: the checks are the
    # same, the libraries under test keep theirs, and instrumented optimised
    # test code takes about two and a half times as long to compile.
    target_compile_options(${name} PRIVATE -O0)
  elseif(NOT MIVO_SANITIZE AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
    # Test code at -O1 compiles in about two thirds of the time. The libraries
    # under test keep the build's optimisation; header code inlined into a test
    # gives the same results at -O1 (no fast-math, no contraction).
    target_compile_options(${name} PRIVATE -O1)
  endif()
  target_link_libraries(${name} PRIVATE mivo_options ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Listed for scripts/test.sh, which also runs each program whole, so that a
  # test leaning on what another left behind is caught.
  if(ARG_WHOLE_RUN_SHARDS)
    set_property(GLOBAL APPEND PROPERTY MIVO_TEST_PROGRAMS "$<TARGET_FILE:${name}>\t${ARG_WHOLE_RUN_SHARDS}")
  else()
    set_property(GLOBAL APPEND PROPERTY MIVO_TEST_PROGRAMS "$<TARGET_FILE:${name}>")
  endif()
  # CTest asks the program for its tests when it starts (after the build), one
  # entry per suite (cmake/GTestSuiteTests.cmake); the list is made again
  # whenever the program is newer than it.
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS [==[$<TARGET_FILE:${name}>]==])
  if(NOT EXISTS [==[${tests_file}]==] OR
     NOT [==[${tests_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${name}>]==] OR
     NOT [==[${tests_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    execute_process(COMMAND [==[${CMAKE_COMMAND}]==]
      [==[-DPROGRAM=$<TARGET_FILE:${name}>]==]
      [==[-DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}]==]
      [==[-DPREFIX=${name}]==]
      [==[-DLABELS=${ARG_LABELS}]==]
      [==[-DTIMEOUT=${ARG_TIMEOUT}]==]
      [==[-DTESTS_FILE=${tests_file}]==]
      -P [==[${MIVO_CMAKE_DIR}/GTestSuiteTests.cmake]==]
      RESULT_VARIABLE listed)
    if(NOT listed EQUAL 0)
      add_test([==[${name}_NOT_LISTED]==] [==[${name}_NOT_LISTED]==])
      return()
    endif()
  endif()
  include([==[${tests_file}]==])
else()
  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# mivo_add_library_tests(<library> [LIBS <extra targets...>] [LABELS <labels...>]
#                        [OWN_TARGET_DIRS <subfolders of tests/...>])
# Builds <library>_tests from every .cpp below the folder's tests/, subfolders
# included, except those in OWN_TARGET_DIRS, which build programs of their own.
function(mivo_add_library_tests library)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS;OWN_TARGET_DIRS" ${ARGN})
  set(tests_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${tests_dir}/*.cpp)
  foreach(dir IN LISTS ARG_OWN_TARGET_DIRS)
    foreach(source IN LISTS test_sources)
      string(FIND "${source}" "${tests_dir}/${dir}/" at)
      if(at EQUAL 0)
        list(REMOVE_ITEM test_sources ${source})
      endif()
    endforeach()
  endforeach()
  if(test_sources)
    mivo_add_gtest(${library}_tests SOURCES ${test_sources} LIBS ${library} ${ARG_LIBS} LABELS library ${ARG_LABELS})
  endif()
endfunction()

# The library link graph, written at the end of the configuration for the
# library_arrows test (cmake/CheckLibraryArrows.cmake): one line per library
# of this source tree, "<name>|<folder>|<linked libraries of this tree>".
# Only direct links count; imported targets and programs are left out.
function(mivo_collect_libraries dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    mivo_collect_libraries(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(mivo_write_library_graph)
  mivo_collect_libraries(${CMAKE_SOURCE_DIR} targets)
  set(libraries "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC|SHARED|OBJECT|INTERFACE)_LIBRARY$")
      list(APPEND libraries ${target})
    endif()
  endforeach()
  set(lines "")
  foreach(library IN LISTS libraries)
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${library} LINK_LIBRARIES)
    endif()
    set(linked "")
    foreach(link IN LISTS links)
      if(link IN_LIST libraries AND NOT link IN_LIST linked)
        list(APPEND linked ${link})
      endif()
    endforeach()
    get_target_property(dir ${library} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
    if(folder STREQUAL "")
      set(folder .)
    endif()
    list(JOIN linked "," linked_text)
    list(APPEND lines "${library}|${folder}|${linked_text}")
  endforeach()
  list(JOIN lines "\n" text)
  file(WRITE ${CMAKE_BINARY_DIR}/library-graph.txt "${text}\n")

  # Every target that adds another library's include root (a folder of the
  # source tree that library gives its linkers) to its own include path:
  # "<target>|<folder>|<libraries whose roots it adds>".
  set(owner_roots "")
  foreach(library IN LISTS libraries)
    get_target_property(roots ${library} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(root IN LISTS roots)
      if(root MATCHES "^${CMAKE_SOURCE_DIR}/")
        set("root_owner_${root}" ${library})
      endif()
    endforeach()
  endforeach()
  set(borrowers "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC|SHARED|OBJECT|MODULE)_LIBRARY$|^EXECUTABLE$")
      continue()
    endif()
    get_target_property(dirs ${target} INCLUDE_DIRECTORIES)
    set(owners "")
    foreach(dir IN LISTS dirs)
      if(DEFINED "root_owner_${dir}" AND NOT root_owner_${dir} STREQUAL target
         AND NOT root_owner_${dir} IN_LIST owners)
        list(APPEND owners ${root_owner_${dir}})
      endif()
    endforeach()
    if(owners)
      get_target_property(dir ${target} SOURCE_DIR)
      file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
      list(JOIN owners "," owners_text)
      list(APPEND borrowers "${target}|${folder}|${owners_text}")
    endif()
  endforeach()
  list(JOIN borrowers "\n" text)
  file(WRITE ${CMAKE_BINARY_DIR}/include-roots.txt "${text}\n")
  # Libraries link one way: no cycle, and no library links a folder of a
  # higher layer (the layers are listed in the check); another library's
  # headers are reached by linking it.
  add_test(NAME library_arrows
    COMMAND ${CMAKE_COMMAND} -DGRAPH=${CMAKE_BINARY_DIR}/library-graph.txt
      -DROOTS=${CMAKE_BINARY_DIR}/include-roots.txt -P ${MIVO_CMAKE_DIR}/CheckLibraryArrows.cmake)
  set_tests_properties(library_arrows PROPERTIES LABELS library)
endfunction()
set(MIVO_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL mivo_write_library_graph)
