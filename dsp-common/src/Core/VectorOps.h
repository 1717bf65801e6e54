#pragma once

// Our own small set of vector routines, standing in for the platform's vector
// library. Plain loops the compiler vectorises; later building blocks add to it.
namespace vops
{
// d[i] = s[i]
inline void copy(const float* s, float* d, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = s[i];
}

// d[i] = 0
inline void clear(float* d, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = 0.0f;
}

// d[i] = value
inline void fill(float value, float* d, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = value;
}

// d[i] = a[i] + b[i]
inline void add(const float* a, const float* b, float* d, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = a[i] + b[i];
}

// d[i] = a[i] - b[i]
inline void sub(const float* a, const float* b, float* d, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = a[i] - b[i];
}

// d[i] = a[i] * b[i]
inline void mul(const float* a, const float* b, float* d, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = a[i] * b[i];
}

// d[i] = a[i] * scalar
inline void scale(const float* a, float scalar, float* d, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = a[i] * scalar;
}

// d[i] = a[i] * scalar + b[i]
inline void scaleAdd(const float* a, float scalar, const float* b, float* d, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = a[i] * scalar + b[i];
}

// d[i] = min(max(a[i], low), high)
inline void clip(const float* a, float low, float high, float* d, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float v = a[i] < low ? low : a[i];
        d[i] = v > high ? high : v;
    }
}
// max |a[i]|, 0 for an empty vector
inline float maxMagnitude(const float* a, int n)
{
    float m = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float v = a[i] < 0.0f ? -a[i] : a[i];
        m = v > m ? v : m;
    }
    return m;
}
} // namespace vops
