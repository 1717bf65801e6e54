#include "Amp/ampAcoustic/AcousticBodySimFrame.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"

namespace
{
constexpr ParameterRow kAcousticBodySimFrameKnobs[AcousticBodySimFrame::Count] = {
    {L"Body", 0.6f, law::tenths()},
    {L"Mid", 0.4f, law::linear(24.0f, -12.0f, L"dB")},
    {L"Top", 0.6f, law::linear(24.0f, -12.0f, L"dB")},
    {L"Presence", 0.6f, law::linear(24.0f, -12.0f, L"dB")},
    {L"StringEnhance", 0.7f, law::tenths()},
    {L"GuitarType", 1.0f, law::tenths()},
};

// The wet-gain form's fixed output gain.
constexpr float kAcousticBodySimFrameOutputGain = 2.0f;
// The gliding form's share of the distance per sample (about 1000 samples).
constexpr float kAcousticBodySimFrameGlideShare = 0.001f;
} // namespace

AcousticBodySimFrame::AcousticBodySimFrame(const acousticbody::BodySet& s, Playing p)
    : AcousticFrame(kAcousticBodySimFrameKnobs, Count, acousticbody::kBodyTaps), set(s), playing(p)
{
    // The gliding form starts silent and fades in; the wet-gain form reads
    // the targets themselves.
    bodyMix.setCoefficient(kAcousticBodySimFrameGlideShare);
    level.setCoefficient(kAcousticBodySimFrameGlideShare);
}

void AcousticBodySimFrame::prepareForRate()
{
    fixed[0].setPK(30.0f, 10500.0f, 0.3f);
    fixed[1].setLS(10.0f, 135.0f, 4.0f);
    fixed[2].setLS(4.0f, 350.0f, 4.0f);
}

void AcousticBodySimFrame::applyParameter(int index, float x)
{
    using acousticlaw::knobDb;
    switch (index)
    {
    case Body: bodyMix.setTarget(x); break;
    case Mid: mid.setPK(knobDb(x, 12.0), 700.0f, 1.0f); break;
    case Top: top.setPK(knobDb(x, 12.0), 10500.0f, 0.7f); break;
    case Presence: level.setTarget(dbToGain(knobDb(x, 12.0))); break;
    case StringEnhance: strings.setPK(knobDb(x, 6.0), 6000.0f, 2.0f); break;
    case GuitarType:
        typeCode = acousticlaw::bodyTypeCode(x);
        gain = playing == Playing::WetGain ? acousticbody::kGuitarTypeWetGain[typeCode]
                                           : acousticbody::kGuitarTypeTRVGain[typeCode];
        useBody(set.responses[typeCode]);
        break;
    default: break;
    }
}

void AcousticBodySimFrame::reset()
{
    AcousticFrame::reset();
    clearStates(top, mid, strings, fixed);
}

void AcousticBodySimFrame::processChannel(float* in, float* out, int n)
{
    convolve(in, n);
    if (playing == Playing::WetGain)
        mixWithGain(in, out, n);
    else
        mixGliding(in, out, n);
}

void AcousticBodySimFrame::mixWithGain(const float* in, float* out, int n)
{
    const float b = bodyMix.targetValue(), outGain = kAcousticBodySimFrameOutputGain * level.targetValue();
    const float dryShare = 1.0f - 0.5f * b, wetShare = b * gain;
    for (int i = 0; i < n; ++i)
        out[i] = dryShare * in[i] + wetShare * convolved[i];
    FiltBiquad* const chain[] = {&top, &fixed[0], &fixed[1], &fixed[2], &mid, &strings};
    FiltBiquad::processCascade(chain, 6, out, out, n);
    for (int i = 0; i < n; ++i)
        out[i] *= outGain;
}

void AcousticBodySimFrame::mixGliding(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float sb = bodyMix.step();
        out[i] = ((1.0f - 0.5f * sb) * in[i] + sb * convolved[i]) * gain;
    }
    FiltBiquad* const chain[] = {&top, &fixed[0], &fixed[1], &fixed[2], &mid, &strings};
    FiltBiquad::processCascade(chain, 6, out, out, n);
    level.applyGain(out, out, n);
}
