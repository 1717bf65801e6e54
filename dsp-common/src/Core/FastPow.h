#pragma once

// A power with one exponent for a whole block, for gain computers that need
// x^y per sample. The library's powf cannot be vectorised; this form runs in
// double lanes: log2 by the atanh series on the mantissa, exp2 by a Taylor
// polynomial on the fraction, each far more exact than a float needs, so the
// float result is the correctly rounded power nearly always and never more
// than 1 ulp from std::pow (checked by the tests over gain-computer ranges).
//
// x that are not positive normal floats (0, subnormals, negatives,
// infinities, NaN) and exponents that are not finite take std::pow itself, so
// every special case is the library's.
namespace fast_pow
{
// out[i] = pow(x[i], y); out may be x.
void pow(const float* x, float y, float* out, int n);

// A single value, the same arithmetic as the array form.
float pow(float x, float y);
} // namespace fast_pow
