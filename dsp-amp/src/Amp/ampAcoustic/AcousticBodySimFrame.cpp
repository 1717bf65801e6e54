#include "Amp/ampAcoustic/AcousticBodySimFrame.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"

#include <algorithm>
#include <cmath>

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
// The top band glides in pieces of this many samples, its design stepped
// between them, and stops within this many dB of its knob.
constexpr int kAcousticBodySimFrameTopPiece = 16;
constexpr float kAcousticBodySimFrameTopSnapDb = 0.001f;

// A glide that has come within float dust of its target stops there, so that
// the settled form runs again.
void settleAcousticGlide(Glide& g)
{
    if (std::fabs(g.targetValue() - g.value()) < 1e-6f * std::max(1.0f, std::fabs(g.targetValue())))
        g.jumpTo(g.targetValue());
}
} // namespace

AcousticBodySimFrame::AcousticBodySimFrame(const acousticbody::BodySet& s, Playing p)
    : AcousticFrame(kAcousticBodySimFrameKnobs, Count, acousticbody::kBodyTaps), set(s), playing(p)
{
    // The gliding form starts silent and fades in; the wet-gain form reads
    // the targets themselves.
    bodyMix.setCoefficient(kAcousticBodySimFrameGlideShare);
    level.setCoefficient(kAcousticBodySimFrameGlideShare);
    topDb.setCoefficient(kAcousticBodySimFrameGlideShare);
    gain.setCoefficient(kAcousticBodySimFrameGlideShare);
    gain.jumpTo(1.0f);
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
    case Body:
        bodyMix.setTarget(x);
        if (playing == Playing::WetGain && !heard())
            bodyMix.jumpTo(x);
        break;
    case Mid: mid.setPK(knobDb(x, 12.0), 700.0f, 1.0f); break;
    case Top:
        topDb.setTarget(knobDb(x, 12.0));
        if (!heard())
        {
            topDb.jumpTo(topDb.targetValue());
            top.setPK(topDb.value(), 10500.0f, 0.7f);
        }
        break;
    case Presence: level.setTarget(dbToGain(knobDb(x, 12.0))); break;
    case StringEnhance: strings.setPK(knobDb(x, 6.0), 6000.0f, 2.0f); break;
    case GuitarType:
        typeCode = acousticlaw::bodyTypeCode(x);
        gain.setTarget(playing == Playing::WetGain ? acousticbody::kGuitarTypeWetGain[typeCode]
                                                   : acousticbody::kGuitarTypeTRVGain[typeCode]);
        if (!heard())
            gain.jumpTo(gain.targetValue());
        // The body is played at the type's gain, so that the cross-fade runs
        // between the two levelled bodies.
        useBody(set.responses[typeCode], gain.targetValue());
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
    const float outGain = kAcousticBodySimFrameOutputGain * level.targetValue();
    if (bodyMix.value() == bodyMix.targetValue())
    {
        const float b = bodyMix.value();
        const float dryShare = 1.0f - 0.5f * b;
        for (int i = 0; i < n; ++i)
            out[i] = dryShare * in[i] + b * convolved[i];
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const float b = bodyMix.step();
            out[i] = (1.0f - 0.5f * b) * in[i] + b * convolved[i];
        }
        settleAcousticGlide(bodyMix);
    }
    runFilters(out, n);
    for (int i = 0; i < n; ++i)
        out[i] *= outGain;
}

void AcousticBodySimFrame::runFilters(float* io, int n)
{
    // The top band runs last: the filters are fixed in time between its
    // moves, so the order leaves the sound as it is, and what a moving band
    // adds passes no 30 dB peak after it.
    FiltBiquad* const chain[] = {&fixed[0], &fixed[1], &fixed[2], &mid, &strings, &top};
    if (topDb.value() == topDb.targetValue())
    {
        FiltBiquad::processCascade(chain, 6, io, io, n);
        return;
    }
    for (int at = 0; at < n; at += kAcousticBodySimFrameTopPiece)
    {
        const int m = std::min(kAcousticBodySimFrameTopPiece, n - at);
        topDb.stepBlock(m);
        if (std::fabs(topDb.targetValue() - topDb.value()) < kAcousticBodySimFrameTopSnapDb)
            topDb.jumpTo(topDb.targetValue());
        top.setPK(topDb.value(), 10500.0f, 0.7f);
        FiltBiquad::processCascade(chain, 6, io + at, io + at, m);
    }
}

void AcousticBodySimFrame::mixGliding(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float sb = bodyMix.step();
        // The type gain is in the levelled body already; the dry part glides to it.
        out[i] = (1.0f - 0.5f * sb) * gain.step() * in[i] + sb * convolved[i];
    }
    settleAcousticGlide(gain);
    runFilters(out, n);
    level.applyGain(out, out, n);
}
