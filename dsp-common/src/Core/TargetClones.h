#pragma once

// Hot vector loops get AVX-512 and AVX2 copies beside the portable one, the
// widest the processor runs picked once when the program loads. The pick runs
// before ThreadSanitizer's runtime is up and crashes under it, so a
// thread-sanitizer build keeps the portable copy only.
// Clang 14 names the pick apart from the function itself, so a call from
// another file finds no symbol: a Clang build keeps the portable copy too.
// All copies give the same samples: no fused multiply-add is allowed.
// MIVO_NO_AVX512_CLONES (the build's MIVO_AVX512_CLONES=OFF) leaves the
// AVX-512 copy out, so the AVX2 path can be timed on an AVX-512 machine.
#if defined(__SANITIZE_THREAD__) || defined(__clang__)
#define MIVO_VECTOR_CLONES
#elif defined(MIVO_NO_AVX512_CLONES)
#define MIVO_VECTOR_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define MIVO_VECTOR_CLONES [[gnu::target_clones("avx512f", "avx2", "default")]]
#endif
