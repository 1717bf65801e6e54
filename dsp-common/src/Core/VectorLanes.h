#pragma once

#include <cstring>

// Eight floats read from and written to any float boundary. Copies rather
// than a reference to a 4-byte-aligned vector type: some compilers drop that
// alignment through a reference and emit aligned moves; a copy always
// compiles to the unaligned move.
// Always inlined, so the vector return never crosses a call: GCC's ABI note
// about it does not apply, here or at the call sites (left off for them).
#pragma GCC diagnostic ignored "-Wpsabi"
namespace vectorlanes
{
typedef float Lanes8 __attribute__((vector_size(32)));

__attribute__((always_inline)) inline Lanes8 load8(const float* p)
{
    Lanes8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

__attribute__((always_inline)) inline void store8(float* p, Lanes8 v)
{
    std::memcpy(p, &v, sizeof v);
}

// The same for lanes of another width or element type, V naturally aligned.
template <typename V>
__attribute__((always_inline)) inline V loadAs(const void* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename V>
__attribute__((always_inline)) inline void storeFrom(void* p, const V& v)
{
    std::memcpy(p, &v, sizeof v);
}
} // namespace vectorlanes
