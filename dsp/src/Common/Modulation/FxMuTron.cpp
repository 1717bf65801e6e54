/*
 * Fills two scratch buffers from the input, one to drive the follower and one to be filtered in
 * place, then writes the low band to the output and adds the filtered band on top.
 */
#include "Common/Modulation/FxMuTron.h"

#include "Core/ClearStates.h"

namespace
{
// The lower half of the range switch is the wider, higher range.
constexpr auto kMuTronParameters =
    FxMuTron::circuitTable({nullptr, 0.4f, law::onOff(L"HIGH", L"LOW", SwitchRule::AtLeast)});
constexpr EnvelopeFilterVoicing kMuTronVoicing = FxMuTron::circuitVoicing(200.0f, 3000.0f, 100.0f, 1200.0f);
constexpr float kMuTronSplitHz = 200.0f;
constexpr float kSplitQ = 0.7f;
} // namespace

FxMuTron::FxMuTron() : FxMuTron(kMuTronParameters.data(), kMuTronVoicing)
{
    start();
}

FxMuTron::FxMuTron(const ParameterRow* table, const EnvelopeFilterVoicing& voicing)
    : EnvelopeFilterFrame(table, Count, voicing)
{
    // processChannel writes n samples into each buffer, so a block may not be longer than
    // kMaxChunkSamples.
    detector.resizeTo(kMaxChunkSamples);
    upper.resizeTo(kMaxChunkSamples);
}

void FxMuTron::prepareForRate()
{
    EnvelopeFilterFrame::prepareForRate();
    detectorPeak.setPK(6.0f, 800.0f, 1.0f);
    upperSplit.setHP(0.0f, kMuTronSplitHz, kSplitQ);
    lowerSplit.setLP(0.0f, kMuTronSplitHz, kSplitQ);
}

void FxMuTron::processChannel(float* in, float* out, int n)
{
    // Both buffers are filled before the low-pass writes out; with in and out in the same memory,
    // a later read would get the low band instead of the input.
    detectorPeak.process(in, detector.data, n);
    upperSplit.process(in, upper.data, n);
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
