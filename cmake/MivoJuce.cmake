# JUCE modules, each set compiled once into one static library that every
# program and test links (compiling JUCE per executable would cost CI minutes).
find_package(JUCE CONFIG REQUIRED)

# mivo_juce_module_options(<target> [MESSAGE_THREAD_ONLY]): how a set of JUCE
# modules is compiled. JUCE's own sources are not ours to warn about. In the
# sanitizer builds they are third-party code, compiled at -O0 (a fifth less
# time than -O1) with line tables only (-g1), enough for the reports' stacks.
# AddressSanitizer needs only our code instrumented. The thread build
# instruments the modules where our threads meet (threads, locks, atomics, the
# message queue, the audio devices' callbacks); the drawing, window and
# component modules (MESSAGE_THREAD_ONLY) run on the message thread alone and
# stay plain: instrumented, they would cost minutes of every run.
function(mivo_juce_module_options target)
  cmake_parse_arguments(ARG "MESSAGE_THREAD_ONLY" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE -w)
  if(MIVO_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 -g1)
  endif()
  if(MIVO_SANITIZE STREQUAL "thread" AND NOT ARG_MESSAGE_THREAD_ONLY)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
  endif()
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
endfunction()

# mivo_add_juce_library(<target> MODULES <juce modules...> [DEFINITIONS ...])
function(mivo_add_juce_library target)
  cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})
  add_library(${target} STATIC)
  set(module_targets)
  foreach(module IN LISTS ARG_MODULES)
    list(APPEND module_targets juce::${module})
  endforeach()
  # Not juce::juce_recommended_config_flags: its only flags on Linux are -g -O0
  # in Debug (-O3 in Release, the build type's own), and as a public link they
  # would override the sanitizer builds' -O1 -g1 in every library using JUCE.
  target_link_libraries(${target} PRIVATE ${module_targets})
  target_compile_definitions(${target}
    PUBLIC
      JUCE_STANDALONE_APPLICATION=1
      JUCE_WEB_BROWSER=0
      JUCE_USE_CURL=0
      JUCE_DISPLAY_SPLASH_SCREEN=0
      JUCE_USE_FLAC=0
      JUCE_USE_OGGVORBIS=0
      JUCE_USE_MP3AUDIOFORMAT=0
      ${ARG_DEFINITIONS}
    INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  mivo_juce_module_options(${target})
endfunction()

# Headless set: files, strings, messages, XML/properties, audio buffers, WAV reading.
mivo_add_juce_library(mivo_juce_headless MODULES
  juce_core juce_events juce_data_structures juce_audio_basics juce_audio_formats)

# Audio and MIDI devices (ALSA; JACK when installed) on top of the headless
# set: only this module's own sources are compiled here, the modules it builds
# on come from mivo_juce_headless, so a program may link both. Opens no device
# until asked, so it runs without a sound card.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
add_library(mivo_juce_audio_devices STATIC ${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp)
# JACK is loaded at run time (libjack), so a machine without it still runs on ALSA.
target_compile_definitions(mivo_juce_audio_devices PUBLIC JUCE_MODULE_AVAILABLE_juce_audio_devices=1 JUCE_JACK=1)
target_link_libraries(mivo_juce_audio_devices PUBLIC mivo_juce_headless PkgConfig::ALSA)
mivo_juce_module_options(mivo_juce_audio_devices)

# 2D drawing into images and the image file formats on top of the headless
# set, for programs that draw without a display (the generators' plots). No
# window system: fonts come from FreeType, PNG and JPEG from the system
# libraries (Debian's JUCE uses them in place of its own copies).
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
add_library(mivo_juce_graphics STATIC ${JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp)
target_compile_definitions(mivo_juce_graphics PUBLIC JUCE_MODULE_AVAILABLE_juce_graphics=1)
target_link_libraries(mivo_juce_graphics PUBLIC mivo_juce_headless PkgConfig::FREETYPE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
mivo_juce_module_options(mivo_juce_graphics MESSAGE_THREAD_ONLY)

# The application's set on top of the ones above: windows and menus, the
# plug-in shaped audio processor with its player, and the audio utilities.
# Again only these modules' own sources are compiled here, so no module is in
# two sets and the application links this set alone. X11 is loaded at run time.
set(mivo_juce_gui_modules juce_gui_basics juce_gui_extra juce_audio_processors juce_audio_utils)
add_library(mivo_juce_gui STATIC)
foreach(module IN LISTS mivo_juce_gui_modules)
  target_sources(mivo_juce_gui PRIVATE ${JUCE_MODULES_DIR}/${module}/${module}.cpp)
  target_compile_definitions(mivo_juce_gui PUBLIC JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
target_link_libraries(mivo_juce_gui PUBLIC mivo_juce_audio_devices mivo_juce_graphics)
mivo_juce_module_options(mivo_juce_gui MESSAGE_THREAD_ONLY)
if(MIVO_SANITIZE STREQUAL "thread")
  # The processor's player and the audio utilities run on the audio thread.
  set_source_files_properties(
    ${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp
    ${JUCE_MODULES_DIR}/juce_audio_utils/juce_audio_utils.cpp
    TARGET_DIRECTORY mivo_juce_gui
    PROPERTIES COMPILE_OPTIONS "-fsanitize=thread;-fno-omit-frame-pointer")
endif()

# mivo_precompile_juce(<headless|devices|gui> <targets...>)
# JUCE's module headers dominate the compile time of every file that includes
# them (a few seconds each), so they are parsed once. The level names the
# widest JUCE set the targets link, so every header listed has its module
# definitions. Test programs also get GoogleTest's header; the libraries are
# also compiled in batches. A compiled header set weighs about 400 MB, so the
# first target of each level and kind (library, test program, other program)
# compiles it and the others reuse it: their flags and JUCE definitions are the
# same, and their own definitions do not appear in these headers.
function(mivo_precompile_juce level)
  set(headers
    <juce_core/juce_core.h> <juce_events/juce_events.h> <juce_data_structures/juce_data_structures.h>
    <juce_audio_basics/juce_audio_basics.h> <juce_audio_formats/juce_audio_formats.h>)
  if(level STREQUAL "devices" OR level STREQUAL "gui")
    list(APPEND headers <juce_audio_devices/juce_audio_devices.h>)
  endif()
  if(level STREQUAL "gui")
    list(APPEND headers <juce_gui_basics/juce_gui_basics.h> <juce_audio_processors/juce_audio_processors.h>
      <juce_audio_utils/juce_audio_utils.h>)
  endif()
  foreach(target IN LISTS ARGN)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    set(target_headers ${headers})
    if(NOT type STREQUAL "EXECUTABLE")
      set(kind library)
      mivo_unity_build(${target})
    elseif(target MATCHES "_tests$")
      set(kind tests)
      list(APPEND target_headers <gtest/gtest.h>)
    else()
      set(kind program)
    endif()
    get_property(owner GLOBAL PROPERTY MIVO_PCH_OWNER_${level}_${kind})
    get_target_property(sources ${target} SOURCES)
    list(LENGTH sources source_count)
    if(NOT owner AND source_count LESS 2)
      # Compiling the header set costs about three times one file's parse of
      # it: a program of one file that no other reuses it for goes without.
      continue()
    endif()
    if(owner)
      target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
      target_precompile_headers(${target} PRIVATE ${target_headers})
      set_property(GLOBAL PROPERTY MIVO_PCH_OWNER_${level}_${kind} ${target})
    endif()
  endforeach()
endfunction()
