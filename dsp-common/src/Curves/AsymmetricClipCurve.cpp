#include "Curves/AsymmetricClipCurve.h"

float asymmetricClip(float x)
{
    float numerator;
    float denominator;
    if (x >= -0.0178) // float against the double constant, as defined; NaN takes the second branch
    {
        numerator = ((-46.8574219f * x) * x) * x + (((-4.68444872f * x) * x) + (-1.49085689f * x + -0.00128400931f));
        denominator = (x * x) * x + ((0.345214695f * x) * x + (0.031581562f * x + 0.00155235163f));
    }
    else
    {
        numerator = ((29.8055496f * x) * x) * x + (((1.95072031f * x) * x) + (0.0423351191f * x + 0.000297740102f));
        denominator = (x * x) * x + ((0.0651428476f * x) * x + (0.00140312873f * x + 0.00000973869464f));
    }
    float y = numerator / denominator;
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
