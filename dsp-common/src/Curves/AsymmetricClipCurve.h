#pragma once

// The asymmetric clip curve of the Roger Mayer fuzzes and the basic fuzz: an
// inverting, very steep rational clipper, exact in single precision to its
// definition (evaluation order, the branch test against the double constant,
// a NaN taking the second branch, the two clamps in order). Every input below
// about -0.00184 gives 0.961469293, every input above about 0.00073 gives
// -1.51145566, and 0 gives -0.8271382.
float asymmetricClip(float x);

// The curve over a block, sample by sample (the same value as asymmetricClip
// for every sample). in and out may be the same buffer.
void asymmetricClipBlock(const float* in, float* out, int n);

// The same curve with its own cubic numerators (highest power first, upper
// branch then lower branch); branch point, denominators, order and limits stay.
struct AsymmetricClipNumerators
{
    float upper[4];
    float lower[4];
};
inline constexpr AsymmetricClipNumerators kAsymmetricClipOwn = {
    {-46.8574219f, -4.68444872f, -1.49085689f, -0.00128400931f},
    {29.8055496f, 1.95072031f, 0.0423351191f, 0.000297740102f},
};
float asymmetricClip(float x, const AsymmetricClipNumerators& numerators);

inline constexpr float kAsymmetricClipHigh = 0.961469293f;
inline constexpr float kAsymmetricClipLow = -1.51145566f;
