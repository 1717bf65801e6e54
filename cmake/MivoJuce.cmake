# JUCE modules compiled once into static libraries that every program shares,
# instead of once per executable (JUCE's module targets carry their sources to
# every target that links them).
#
# mivo_juce_headless: the modules that run without a display or a sound card.
# A GUI library can be added beside it the same way, linking this one.
find_package(JUCE CONFIG REQUIRED)
find_package(Threads REQUIRED)

set(MIVO_JUCE_HEADLESS_MODULES
  juce_core
  juce_events
  juce_data_structures
  juce_audio_basics
  juce_audio_formats
)

add_library(mivo_juce_headless STATIC)
foreach(module IN LISTS MIVO_JUCE_HEADLESS_MODULES)
  # PRIVATE: the module sources are compiled here and nowhere else.
  target_link_libraries(mivo_juce_headless PRIVATE juce::${module})
  target_compile_definitions(mivo_juce_headless PUBLIC JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()

# Every translation unit that includes a JUCE header must see the same settings.
target_compile_definitions(mivo_juce_headless PUBLIC
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  # Wave files are all the program reads; Debian's JUCE ships no bundled codecs.
  JUCE_USE_FLAC=0
  JUCE_USE_OGGVORBIS=0
  JUCE_USE_MP3AUDIOFORMAT=0
  JUCE_USE_LAME_AUDIO_FORMAT=0
  LINUX=1
)
# SYSTEM: our -Wall -Wextra builds stay quiet about JUCE's own headers.
target_include_directories(mivo_juce_headless SYSTEM PUBLIC ${JUCE_MODULES_DIR})
# Third-party code: no warnings, no sanitizer instrumentation (keeps CI time down),
# but the same floating-point rules as the rest of the program.
target_compile_options(mivo_juce_headless PRIVATE -w -ffp-contract=off -fno-fast-math)
target_link_libraries(mivo_juce_headless PUBLIC Threads::Threads ${CMAKE_DL_LIBS} rt)

# mivo_juce_audio_devices: audio and MIDI devices (ALSA; JACK when installed),
# on top of the headless set. Only this module's own sources are compiled here;
# the modules it builds on come from mivo_juce_headless. Needs no sound card
# until a device is opened.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
add_library(mivo_juce_audio_devices STATIC ${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp)
target_compile_definitions(mivo_juce_audio_devices PUBLIC JUCE_MODULE_AVAILABLE_juce_audio_devices=1)
target_link_libraries(mivo_juce_audio_devices PUBLIC mivo_juce_headless PkgConfig::ALSA)
target_compile_options(mivo_juce_audio_devices PRIVATE -w -ffp-contract=off -fno-fast-math)
