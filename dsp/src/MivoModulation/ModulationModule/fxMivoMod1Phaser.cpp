/*
 * Makes a phaser by running each channel through a chain of first-order all-pass sections and
 * adding the result to the input. applyOwnKnob turns knob positions into depth, offset, feedback
 * and section count; runWet then filters the tone of each channel and hands the block to
 * runChannel, which works in place. The sweep keeps a depth of 1, because the knob's depth is
 * applied where the coefficient is formed. Each channel has a chain of its own, while secondValues
 * is shared by both.
 */
#include "MivoModulation/ModulationModule/fxMivoMod1Phaser.h"

#include "MivoModulation/ModulationModule/ModulationKnobRows.h"
#include "Tables/Taper.h"

#include <cmath>

namespace
{
constexpr ParameterRow kMivoMod1PhaserKnobs[MivoMod1Frame::Count] = {
    modknobs::syncRow(1.0f),       modknobs::customRow(0.0f), modknobs::customRow(0.2f), modknobs::tenthsRow(0.4f),
    modknobs::secondRateRow(0.0f), modknobs::tenthsRow(0.8f), modknobs::tenthsRow(0.5f), modknobs::tenthsRow(0.5f),
    modknobs::customRow(0.0f),     modknobs::tenthsRow(0.6f), modknobs::tenthsRow(0.0f), modknobs::lowCutRow(0.0f),
    modknobs::tenthsRow(0.5f),
};

// The label is not the section count: "2 Stages" runs four sections, and only "12 Stages" runs as
// many as it says. A count must not exceed kMostSections, because runChannel indexes the chain
// with it.
struct StageChoice
{
    const wchar_t* name;
    int sections;
    float wetScale;
};
constexpr StageChoice kStageChoices[] = {
    {L"2 Stages", 4, 1.27f},
    {L"4 Stages", 6, 1.4f},
    {L"6 Stages", 8, 1.46f},
    {L"12 Stages", 12, 1.59f},
};

// The dry share inside the wet signal is this minus the feedback.
constexpr float kMivoMod1PhaserDryShare = 0.7f;
} // namespace

fxMivoMod1Phaser::fxMivoMod1Phaser() : MivoMod1Frame(kMivoMod1PhaserKnobs)
{
    start();
}

float fxMivoMod1Phaser::freeRate(float x) const
{
    return 6.0f * audioTaper(x);
}

void fxMivoMod1Phaser::restartSweeps()
{
    restartLfos();
    sweep.setDepth(1.0f);
}

void fxMivoMod1Phaser::applyOwnKnob(int index, float x)
{
    switch (index)
    {
    case Depth: depth = -0.4f * taperGain(5, x); break;
    case DepthRate: applySecondRate(x); break;
    case Mix: setMixTarget(x); break;
    // Runs from -0.55 at x = 0 to -0.4 at x = 1.
    case Offset: offset = (1.0f - x) * -0.15f - 0.4f; break;
    case Stages:
    {
        const StageChoice& c = kStageChoices[modknobs::fourWayChoice(x)];
        sections = c.sections;
        setWetScale(c.wetScale);
        break;
    }
    case Feedback: feedback = kMivoMod1PhaserDryShare * x; break;
    case StereoPhase: applyStereoPhase(x); break;
    default: break;
    }
}

std::wstring fxMivoMod1Phaser::ownText(int index, float x)
{
    if (index == Stages)
        return kStageChoices[modknobs::fourWayChoice(x)].name;
    return MivoMod1Frame::ownText(index, x);
}

void fxMivoMod1Phaser::resetWetLoop()
{
    // The sweep and the sections run on through a power cycle; only the wet
    // signal fades in again. A state a non-finite sample has reached would
    // keep the chain silent for good, so that state starts over.
    restartMix();
    for (Chain& chain : chains)
    {
        bool finite = std::isfinite(chain.previousOut);
        for (const AllPass& s : chain.sections)
            finite = finite && std::isfinite(s.previousIn) && std::isfinite(s.previousOut);
        if (!finite)
            chain = Chain{};
    }
}

void fxMivoMod1Phaser::runChannel(Chain& chain, float* wet, const float* sweepValues, int n)
{
    const float* scale = secondValues.data;
    for (int j = 0; j < n; ++j)
    {
        const float x = wet[j];
        // With a scale of 0.5 the bracket maps a sweep of -1 to 1 onto 0 to 1. A depth of -0.4 and
        // an offset of -0.55 then move the coefficient from -0.55 to -0.95; its magnitude has to
        // stay below 1, or the all-pass recursion would grow.
        const float a = ((scale[j] + 0.5f) * sweepValues[j] * 0.5f + 0.5f) * depth + offset;
        float y = x + feedback * chain.previousOut;
        for (int k = 0; k < sections; ++k)
        {
            AllPass& s = chain.sections[k];
            const float in = y;
            y = a * in + s.previousIn - a * s.previousOut;
            s.previousIn = in;
            s.previousOut = y;
        }
        chain.previousOut = y;
        // The dry share gives way as feedback rises: a knob at 0.6 makes the feedback 0.42 and the
        // dry share 0.28.
        wet[j] = (x * (kMivoMod1PhaserDryShare - feedback) + y) * 0.5f;
        coefficient = a;
    }
}

void fxMivoMod1Phaser::runWet(int channelCount, int n)
{
    for (int c = 0; c < channelCount; ++c)
        runTone(channels[c], n);
    for (int c = 0; c < channelCount; ++c)
        runChannel(chains[c], channels[c].wet.data, channels[c].sweep.data, n);
}
