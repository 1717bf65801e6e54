/*
 * Evaluates a clip curve as one of two cubic ratios, picked by which side of -0.0178 the input
 * lies, then limits the result; the one-argument and block forms both end in the two-argument
 * form.
 */
#include "Curves/AsymmetricClipCurve.h"

float asymmetricClip(float x)
{
    return asymmetricClip(x, kAsymmetricClipOwn);
}

float asymmetricClip(float x, const AsymmetricClipNumerators& c)
{
    float numerator;
    float denominator;
    if (x >= -0.0178) // float against the double constant, as defined; NaN takes the second branch
    {
        const float* a = c.upper;
        numerator = ((a[0] * x) * x) * x + (((a[1] * x) * x) + (a[2] * x + a[3]));
        // At x = 0 only the constants remain: with the default numerators, -0.00128400931 /
        // 0.00155235163 = -0.827.
        denominator = (x * x) * x + ((0.345214695f * x) * x + (0.031581562f * x + 0.00155235163f));
    }
    else
    {
        const float* a = c.lower;
        numerator = ((a[0] * x) * x) * x + (((a[1] * x) * x) + (a[2] * x + a[3]));
        denominator = (x * x) * x + ((0.0651428476f * x) * x + (0.00140312873f * x + 0.00000973869464f));
    }
    float y = numerator / denominator;
    // A NaN fails both tests and is returned as NaN.
    if (y > 0.96146929233696)
        y = kAsymmetricClipHigh;
    if (y < -1.51145562397485)
        y = kAsymmetricClipLow;
    return y;
}

void asymmetricClipBlock(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = asymmetricClip(in[i]);
}
