/*
 * Mixes the input with a copy shifted down twelve semitones. The copy is shifted, scaled, levelled
 * and given a low peak in its own buffer, while the dry signal is levelled in another; the two are
 * summed last. The pitch shifter keeps state across blocks, so it is told the host's block length
 * before the base splits the block, and a flag remembers whether it needs a restart at the next
 * reset.
 */
#include "ORBA/Modulation/FxBassOctaver.h"

#include "Common/Modulation/ShiftedVoiceGain.h"
#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "Core/VectorOps.h"

namespace
{
constexpr ParameterRow kBassOctaverKnobs[FxBassOctaver::KnobCount] = {
    {nullptr, 1.0f, law::tenths()},
    {nullptr, 0.4f, law::custom()},
    {nullptr, 1.0f, law::tenths()},
};

constexpr float kPeakDb = 6.0f;
constexpr float kBassOctaverPeakQ = 0.7f;
constexpr float kBassOctaverOctaveSemitones = -12.0f;

// Which of the three ranges a value selects: 2 "High", 1 "Mid", 0 "Low".
int rangeFor(float x)
{
    const double v = x; // the float widened: 0.66f lies just above 0.66
    // Both limits are exclusive in double: 0.66f still selects 2 because it widens to slightly
    // more than 0.66, and 0.5 selects 1.
    return v > 0.66 ? 2 : (v > 0.33 ? 1 : 0);
}
// Indexed by rangeFor, as are the names below, so both arrays must keep the order low, mid, high.
constexpr float kRangeHz[] = {50.0f, 150.0f, 400.0f};
constexpr const wchar_t* kRangeNames[] = {L"Low", L"Mid", L"High"};
} // namespace

FxBassOctaver::FxBassOctaver() : FxBase(kBassOctaverKnobs, KnobCount)
{
    valueTextFollowsRows = true;
    dry.growTo(kMaxChunkSamples);
    octave.growTo(kMaxChunkSamples);
    peak.reserveBlock(kMaxChunkSamples);
    dryTaper.setType(3);
    octaveTaper.setType(3);
    start();
}

float FxBassOctaver::peakHzFor(float range)
{
    return kRangeHz[rangeFor(range)];
}

void FxBassOctaver::prepareForRate()
{
    shifter.setSampleRate(LibCommon::sampleRate);
    shifter.reserve(kMaxChunkSamples);
    shifter.reset();
    shifter.setSemitone(kBassOctaverOctaveSemitones);
    // The shifter has just been restarted, so an earlier fault no longer counts.
    voiceBroken = false;
}

void FxBassOctaver::applyParameter(int index, float x)
{
    switch (index)
    {
        case DryLevel: dryTaper.setKnob(x); break;
        case Range:
            peakFrequency = peakHzFor(x);
            peak.setPK(kPeakDb, peakFrequency, kBassOctaverPeakQ);
            break;
        case OctaveLevel: octaveTaper.setKnob(x); break;
        default: break;
    }
}

void FxBassOctaver::process(float** inputs, float** outputs, int samples)
{
    // The base runs long host blocks in pieces: the shifter restarts only
    // when the host's block length changes, not between the pieces.
    shifter.setHostBlockLength(samples);
    FxBase::process(inputs, outputs, samples);
}

void FxBassOctaver::processChannel(float* in, float* out, int n)
{
    float* o = octave.data;
    float* d = dry.data;
    vops::copy(in, o, n);
    shifter.process(o, o, n);
    // The scaling call must stay on the left of the ||: with the flag first, a set flag would skip
    // the call and leave the voice unscaled. Once set, the flag lasts until a reset or a rate
    // change.
    voiceBroken = !scaleShiftedVoice(o, n, kShiftedVoiceGain) || voiceBroken;
    dryTaper.process(in, d, n);
    octaveTaper.process(o, o, n);
    peak.vDSP_process(o, o, n);
    // The output is written only here, after the input's last use, so in and out may be the same
    // buffer.
    for (int i = 0; i < n; ++i)
        out[i] = d[i] + o[i];
}

void FxBassOctaver::reset()
{
    clearBrokenStates(peak);
    if (voiceBroken)
        shifter.reset();
    voiceBroken = false;
}

std::wstring FxBassOctaver::customText(int index, float x)
{
    if (index == Range)
        return kRangeNames[rangeFor(row(Range).law.held(x))];
    return FxBase::customText(index, x);
}

IFxCommon::TypeAndValueList FxBassOctaver::getParameterTypeAndValueList(int index)
{
    // The three values fall in separate ranges and select 50, 150 and 400 Hz.
    if (index == Range)
        return {1, {0.0f, 0.5f, 1.0f}};
    return FxBase::getParameterTypeAndValueList(index);
}
