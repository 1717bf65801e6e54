/*
 * Supplies the two-path mixer's gain, level text and mixing rule.
 */
#include "ORBA/System/fxMixer.h"

#include "Core/Decibels.h"
#include "Core/StringFormat.h"

float fxMixer::gainFor(float x) const
{
    return dbToGain(levelDb(x));
}

std::wstring fxMixer::levelText(float x) const
{
    const float db = levelDb(x);
    if (db > 0.0f)
        return wstringWithFormat(L"+%.1fdB", db);
    // One decimal down to -10 dB, then whole decibels; at -99.9 dB and below the text is "-inf".
    if (db > -10.0f)
        return wstringWithFormat(L"%.1fdB", db);
    if (db > -99.9f)
        return wstringWithFormat(L"%.0fdB", db);
    return L"-inf";
}

void fxMixer::mix(const float* a, const float* b, int channels, float& left, float& right) const
{
    if (channels == 1)
    {
        left = gain[0] * a[0] + gain[1] * b[0];
        return;
    }
    const float sumA = a[0] + a[1];
    const float sumB = b[0] + b[1];
    // Pan 0 sends a path's sum wholly left, 1 wholly right, and 0.5 gives each side half.
    left = gain[0] * (1.0f - pan[0]) * sumA + gain[1] * (1.0f - pan[1]) * sumB;
    right = gain[0] * pan[0] * sumA + gain[1] * pan[1] * sumB;
}
