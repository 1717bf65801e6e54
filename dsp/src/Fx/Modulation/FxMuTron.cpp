/*
 * Splits the input into two bands, sweeps a filter over the upper one under control of an envelope
 * follower, and sums the bands again. The follower gets its own peaked copy of the input, so that
 * peak shapes the sweep and is not heard directly.
 */
#include "Fx/Modulation/FxMuTron.h"

#include "Core/ClearStates.h"

namespace
{
constexpr ParameterRow kParameters[FxMuTron::Count] = {
    {nullptr, 0.3f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    // The lower half is the wider, higher range.
    {nullptr, 0.4f, law::onOff(L"HIGH", L"LOW", SwitchRule::AtLeast)},
    // The lower half sweeps upwards.
    {nullptr, 0.4f, law::onOff(L"UP", L"DOWN", SwitchRule::AtLeast)},
};

// The first five entries are parameter indices: they tell the shared frame which knob plays which
// role, so they must match this class's enum.
constexpr EnvelopeFilterVoicing kVoicing = {
    FxMuTron::Mode,
    FxMuTron::Resonance,
    FxMuTron::FollowerGain,
    FxMuTron::Range,
    FxMuTron::Direction,
    6.0,
    2.0,
    20.0,
    200.0f,
    3000.0f,
    100.0f,
    1200.0f,
    0.18883880972862244f,
    L"N",
};
constexpr float kSplitHz = 200.0f;
constexpr float kSplitQ = 0.7f;
} // namespace

FxMuTron::FxMuTron() : FxMuTron(kParameters, kVoicing)
{
    start();
}

FxMuTron::FxMuTron(const ParameterRow* table, const EnvelopeFilterVoicing& voicing)
    : EnvelopeFilterFrame(table, Count, voicing)
{
    // Sized once here, so processing needs no allocation; a block may hold at most
    // kMaxChunkSamples.
    detector.resizeTo(kMaxChunkSamples);
    upper.resizeTo(kMaxChunkSamples);
}

void FxMuTron::prepareForRate()
{
    EnvelopeFilterFrame::prepareForRate();
    detectorPeak.setPK(6.0f, 800.0f, 1.0f);
    upperSplit.setHP(0.0f, kSplitHz, kSplitQ);
    lowerSplit.setLP(0.0f, kSplitHz, kSplitQ);
}

void FxMuTron::processChannel(float* in, float* out, int n)
{
    detectorPeak.process(in, detector.data, n);
    upperSplit.process(in, upper.data, n);
    // The upper band is filtered in place. Both this band and the detector copy must be taken from
    // the input before the low-pass below, which may overwrite it.
    followAndFilter(detector.data, upper.data, upper.data, n);
    // in may be out: the low-pass reads each sample before writing it.
    lowerSplit.process(in, out, n);
    for (int i = 0; i < n; ++i)
        out[i] += upper.data[i];
}

void FxMuTron::reset()
{
    EnvelopeFilterFrame::reset();
    clearBrokenStates(detectorPeak, upperSplit, lowerSplit);
}
