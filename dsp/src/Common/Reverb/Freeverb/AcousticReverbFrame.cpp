#include "Common/Reverb/Freeverb/AcousticReverbFrame.h"

#include "Core/LibCommon.h"

#include <cmath>

namespace
{
constexpr ParameterRow kAcousticReverbFrameParameters[AcousticReverbFrame::Count] = {
    {nullptr, 0.5f, law::linear(36.0f, -18.0f, L"dB")},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
// The tone first, so that a rate change re-designs it before the room.
constexpr int kAcousticReverbFrameApplicationOrder[AcousticReverbFrame::Count] = {
    AcousticReverbFrame::Tone, AcousticReverbFrame::Room, AcousticReverbFrame::Level};
// Fixed sample counts at every rate.
constexpr int kAcousticReverbFrameTapDelays[EarlyReflectionNetwork::kTaps] = {149, 517, 471, 142, 43, 104};
} // namespace

// clang-format off
const AcousticReverbFrame::Region AcousticReverbFrame::kRegions[3] = {
    {0.0,               3.846153846153846,  0.2f,  0.14f, {0.82f, 0.96f, 0.0f, 0.7f,  0.49f,   0.499f, 0.999f, {-12.5f, 1424.0f, 2.0f}, {-1.5f, 6000.0f, 2.0f}}},
    {double{0.26f},     2.272727272727273,  0.8f,  0.7f,  {0.4f,  0.8f,  0.0f, 0.7f,  0.4932f, 0.999f, 0.7f,   {-12.5f, 1500.0f, 2.0f}, {-6.0f, 4500.0f, 2.0f}}},
    {double{0.7f},      3.3333333333333335, 0.14f, 0.08f, {0.82f, 0.96f, 0.0f, 0.32f, 0.49f,   0.699f, 0.999f, {-12.5f, 1424.0f, 1.0f}, {-12.0f, 1800.0f, 1.0f}}},
};
// clang-format on

// The boundaries are the knob values 0.26 and 0.7 as a knob holds them
// (floats), so that those settings start their regions at t = 0.
int AcousticReverbFrame::regionOf(double knob)
{
    return knob < kRegions[1].start ? 0 : (knob < kRegions[2].start ? 1 : 2);
}

float AcousticReverbFrame::placeInRegion(double knob)
{
    const Region& r = kRegions[regionOf(knob)];
    return static_cast<float>((knob - r.start) * r.tScale);
}

AcousticReverbFrame::AcousticReverbFrame(bool valueTextsFromRows) : FxBase(kAcousticReverbFrameParameters, Count)
{
    valueTextFollowsRows = valueTextsFromRows;
    setApplicationOrder(kAcousticReverbFrameApplicationOrder);
    wet.setTapDelays(kAcousticReverbFrameTapDelays);
}

void AcousticReverbFrame::prepareForRate()
{
    wet.setSampleRate(LibCommon::sampleRate);
}

void AcousticReverbFrame::applyParameter(int index, float x)
{
    const double v = x;
    switch (index)
    {
    case Level: level = static_cast<float>(std::pow(10.0, (36.0 * v - 18.0) / 20.0)); break;
    case Room:
    {
        const Region& r = kRegions[regionOf(v)];
        const float t = placeInRegion(v);
        const float room = r.row.roomLow + (r.row.roomHigh - r.row.roomLow) * t;
        const float damp = r.dampFrom + (r.dampTo - r.dampFrom) * t;
        wet.applyRow(r.row, room, damp);
        break;
    }
    case Tone: wet.setToneCorner(7500.0f * x + 500.0f); break;
    default: break;
    }
}

void AcousticReverbFrame::reset()
{
    wet.resetReflections();
    // After a block that was not finite, every recursive state may hold the bad sample.
    if (recoveredBlocks() != recoveriesSeen)
    {
        recoveriesSeen = recoveredBlocks();
        wet.reset();
    }
}

void AcousticReverbFrame::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int channels) {
        wet.process(param.ppInputs, param.ppOutputs, channels, param.iSamples, 0.5f, level);
    });
}
