# JUCE modules, each set compiled once into one static library that every
# program and test links (compiling JUCE per executable would cost CI minutes).
find_package(JUCE CONFIG REQUIRED)

# mivo_add_juce_library(<target> MODULES <juce modules...> [DEFINITIONS ...])
function(mivo_add_juce_library target)
  cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})
  add_library(${target} STATIC)
  set(module_targets)
  foreach(module IN LISTS ARG_MODULES)
    list(APPEND module_targets juce::${module})
  endforeach()
  target_link_libraries(${target}
    PRIVATE ${module_targets}
    PUBLIC juce::juce_recommended_config_flags)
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
  # JUCE's own sources are not ours to warn about.
  target_compile_options(${target} PRIVATE -w)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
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
target_compile_definitions(mivo_juce_audio_devices PUBLIC JUCE_MODULE_AVAILABLE_juce_audio_devices=1)
target_link_libraries(mivo_juce_audio_devices PUBLIC mivo_juce_headless PkgConfig::ALSA)
target_compile_options(mivo_juce_audio_devices PRIVATE -w)
set_target_properties(mivo_juce_audio_devices PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
