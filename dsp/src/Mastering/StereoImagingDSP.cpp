/*
 * Processes a stereo pair sample by sample: it splits off the lows, applies width or the mono fold
 * to the rest, adds the lows back to both sides, then pans, inverts and swaps. The setters prepare
 * the gains that Process reads, and the two low-pass filters carry state from block to block until
 * ClearBuf resets them.
 */
#include "Mastering/StereoImagingDSP.h"

#include <cmath>

namespace
{
constexpr double kStereoImagingDSPHalfPower = 0.707;

float halfPower(float x)
{
    return static_cast<float>(x * kStereoImagingDSPHalfPower);
}

bool withinUnit(float x, float low)
{
    return x >= low && x <= 1.0f; // NaN fails
}
} // namespace

void StereoImagingDSP::SetPan(float left, float right)
{
    if (withinUnit(left, -1.0f) && withinUnit(right, -1.0f))
    {
        leftPan = left;
        rightPan = right;
    }
}

void StereoImagingDSP::SetStereoWidth(float w)
{
    if (!withinUnit(w, 0.0f))
        return;
    // Spans -12 dB to +12 dB: w = 0 gives 0.25, 0.5 gives 1 and 1 gives 3.98.
    side = static_cast<float>(std::pow(10.0, (24.0 * w - 12.0) / 20.0));
    // Above half width the mid falls in a straight line, to 0.707 at w = 1.
    mid = w > 0.5f ? 1.0f + (w - 0.5f) * -2.0f * 0.293f : 1.0f;
}

void StereoImagingDSP::SetMonoFilterFreq(float hz)
{
    corner = hz;
    lowLeft.setLP(0.0f, hz, 3.0f);
    lowRight.setLP(0.0f, hz, 3.0f);
}

void StereoImagingDSP::pan(float& left, float& right) const
{
    // Both positions exactly centred leave the channels as they are.
    if (leftPan == 0.0f && rightPan == 0.0f)
        return;
    // The share of the left input kept on the left: leftPan = -1 gives 1, and leftPan = 0 gives
    // 0.5 with the other half going right.
    const float a = (1.0f - leftPan) * 0.5f;
    const float b = (rightPan + 1.0f) * 0.5f;
    const float newLeft = a * left + (1.0f - b) * right;
    const float newRight = b * right + (1.0f - a) * left;
    left = newLeft;
    right = newRight;
}

void StereoImagingDSP::Process(float* const* in, float* const* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        float l = in[0][i];
        float r = in[1][i];
        float low = 0.0f;
        if (corner > 0.0f)
        {
            const float lowL = lowLeft.tick(l);
            const float lowR = lowRight.tick(r);
            l -= lowL;
            r -= lowR;
            // Kept out of the width stage, so the side gain does not reach the lows.
            low = halfPower(lowL + lowR);
        }
        float left, right;
        if (mono)
        {
            left = right = halfPower(l + r);
        }
        else
        {
            const float m = halfPower(l + r);
            const float s = side * halfPower(l - r);
            left = mid * m + s;
            right = mid * m - s;
        }
        left += low;
        right += low;
        pan(left, right);
        if (invertLeft)
            left = -left;
        if (invertRight)
            right = -right;
        out[0][i] = swap ? right : left;
        out[1][i] = swap ? left : right;
    }
}

void StereoImagingDSP::ClearBuf()
{
    lowLeft.reset();
    lowRight.reset();
}
