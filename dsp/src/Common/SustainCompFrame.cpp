/*
 * Feeds one hard-knee loop from a voicing and two knobs; the attack and release shares are set
 * when the rate is prepared, the rest on knob changes.
 */
#include "Common/SustainCompFrame.h"

#include "Common/CompressorKnobLaws.h"
#include "Core/Decibels.h"

#include <cmath>

namespace
{
constexpr ParameterRow kSustainCompFrameKnobs[SustainCompFrame::Count] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
} // namespace

// The voicing is held by reference and must outlive the frame.
SustainCompFrame::SustainCompFrame(const SustainCompVoicing& v)
    : CompressorFrame(kSustainCompFrameKnobs, Count, 0), voicing(v)
{
}

void SustainCompFrame::prepareForRate()
{
    loop.setAttackShare(compressorShare(voicing.attackSeconds));
    loop.setReleaseShare(compressorShare(voicing.releaseSeconds));
}

void SustainCompFrame::applyParameter(int index, float x)
{
    if (index == OutputGain)
        loop.setOutputTarget(dbToGain(voicing.outputDbAtFull * x));
    else if (index == Sustain)
    {
        loop.setThreshold(voicing.thresholdDbAt0 + (voicing.thresholdDbAt1 - voicing.thresholdDbAt0) * x);
        // Keeps the exponent above zero at knob 0: with ratioExponent 1 the ratio runs from
        // 10^0.1, about 1.26, to 10.
        const float q = 0.9f * x + 0.1f;
        loop.setRatio(std::pow(10.0f, voicing.ratioExponent * q));
    }
}

void SustainCompFrame::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = loop.process(in[i]);
}
