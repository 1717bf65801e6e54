#pragma once

#include "Core/FxBase.h"
#include "ORBA2/Modulation/KodiakEnvelope.h"

// JHS Kodiak tremolo: a gain between 0.4 and 1.12 drawn in one of four
// shapes (the rhythmic one a 16-step pattern), stepped onto fixed levels,
// smoothed over 1 ms and blended with the dry signal before the volume.
// The speed knob runs through a two-stage curve and the ratio multiplies it.
// The BPM switch is shown only: the rate never follows the tempo.
class FxJHSKodiak : public FxBase
{
public:
    enum Parameter
    {
        Volume,
        Speed,
        Ratio,
        Mix,
        Wave,
        Bpm,
        Count
    };

    FxJHSKodiak();

    // The rate of the speed knob before the ratio (0.6 .. 30 Hz).
    static float speedCurve(float knob);
    // 1, 2, 3 or 4 for the ratio knob.
    static int ratioMultiplier(float knob);

    float rateTarget() const { return rate; }
    float gainNow() const { return gain; }
    const KodiakEnvelope& envelope() const { return shape; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;
    std::wstring customText(int index, float x) override;

private:
    KodiakEnvelope shape;
    float volumeTarget = 1.0f;
    float volume = 0.0f;
    float mixTarget = 0.0f;
    float mix = 0.0f;
    float rate = 0.0f;
    float rateNow = 0.0f;
    float gain = 0.0f;
    float gainShare = 0.0f;
};
