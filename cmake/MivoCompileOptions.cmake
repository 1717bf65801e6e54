# Project-wide compiler settings.
# No fast-math and no fused multiply-add contraction: DSP results must match
# the plain single-precision arithmetic the tests state.
add_library(mivo_options INTERFACE)
target_compile_options(mivo_options INTERFACE
  -Wall -Wextra
  -ffp-contract=off
  -fno-fast-math
  # An effect overriding the whole-block process(const ProcessParam&) hides
  # FxCommon's per-channel overload on purpose: callers reach that one only
  # through the base. Clang's -Wall warns of every such effect; GCC 12's does not.
  $<$<CXX_COMPILER_ID:Clang>:-Wno-overloaded-virtual>
)
if(MIVO_WERROR)
  # GCC 12's overflow analysis misreads std::vector growth inside inlined
  # library code (a known false positive); it stays a warning. Clang has no
  # such analysis and rejects the unknown option.
  target_compile_options(mivo_options INTERFACE -Werror $<$<CXX_COMPILER_ID:GNU>:-Wno-error=stringop-overflow>)
endif()

# Off, the hot vector loops keep their AVX2 and portable copies only: a machine
# with AVX-512 then measures (bench/) the path that machines without it run.
option(MIVO_AVX512_CLONES "Give the hot vector loops an AVX-512 copy" ON)
if(NOT MIVO_AVX512_CLONES)
  target_compile_definitions(mivo_options INTERFACE MIVO_NO_AVX512_CLONES)
endif()

if(MIVO_SANITIZE STREQUAL "address")
  target_compile_options(mivo_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(mivo_options INTERFACE -fsanitize=address,undefined)
elseif(MIVO_SANITIZE STREQUAL "thread")
  # The thread programs run for seconds, so our code is not optimised: with
  # ThreadSanitizer, -O1 compiles a third slower than -O0. Set here rather than
  # through the build type's flags, so that the JUCE modules both sanitizer
  # builds leave plain are compiled by the same command in each, and the
  # compiler cache hands the second build what the first compiled.
  target_compile_options(mivo_options INTERFACE -O0 -g1 -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(mivo_options INTERFACE -fsanitize=thread)
endif()

# Links through LLVM's lld where it is installed: GNU ld spends most of a
# sanitizer test program's link reading its debug information.
option(MIVO_LLD "Link with lld when it is installed" ON)
find_program(MIVO_LLD_PROGRAM ld.lld)
if(MIVO_LLD AND MIVO_LLD_PROGRAM)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld MIVO_LINKER_ACCEPTS_LLD)
  if(MIVO_LINKER_ACCEPTS_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
