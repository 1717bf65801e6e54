/*
 * Turns paths A and B into one stereo pair: a single dB law feeds both the gain and its text, and
 * the mix weights each path by its gain and pan.
 */
#include "ORBA2/System/fxMixerStereoOut.h"

#include "Core/Decibels.h"
#include "Core/StringFormat.h"

namespace
{
constexpr float kLift = 6.03265f; // puts the default 0.76 at 0 dB
} // namespace

float fxMixerStereoOut::stereoOutDb(float x)
{
    return levelDb(x) + kLift;
}

float fxMixerStereoOut::gainFor(float x) const
{
    // Zero bypasses the dB law, since a finite dB value would still leak a little signal.
    return x == 0.0f ? 0.0f : dbToGain(stereoOutDb(x));
}

std::wstring fxMixerStereoOut::levelText(float x) const
{
    const float db = stereoOutDb(x);
    if (db > 10.0f)
        return wstringWithFormat(L"+%.0f dB", db);
    // Exactly 0 dB falls through to the next case, so it gets no plus sign.
    if (db > 0.0f)
        return wstringWithFormat(L"+%.1f dB", db);
    if (db > -10.0f)
        return wstringWithFormat(L"%.1f dB", db);
    if (db > -94.0f)
        return wstringWithFormat(L"%.0f dB", db);
    return L"-inf";
}

void fxMixerStereoOut::mix(const float* a, const float* b, int channels, float& left, float& right) const
{
    if (channels == 1)
    {
        left = gain[0] * (1.0f - pan[0]) * a[0] + gain[1] * (1.0f - pan[1]) * b[0];
        right = gain[0] * pan[0] * a[0] + gain[1] * pan[1] * b[0];
        return;
    }
    const float sumA = a[0] + a[1];
    const float sumB = b[0] + b[1];
    // Halving the sum matches the mono level: with gain 1 and pan 0.25, a path holding 1 in both
    // channels gives 0.75 left and 0.25 right, as mono does.
    left = 0.5f * (gain[0] * (1.0f - pan[0]) * sumA + gain[1] * (1.0f - pan[1]) * sumB);
    right = 0.5f * (gain[0] * pan[0] * sumA + gain[1] * pan[1] * sumB);
}
