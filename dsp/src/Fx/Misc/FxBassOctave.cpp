/*
 * Adds the bass-specific parts to the octave divider frame. Two knobs set the dry and octave
 * tapers, while Range picks a +12 dB low shelf at 150 Hz or a +12 dB peak at 3500 Hz. shapeVoice
 * applies that filter in place to the voice it is given.
 */
#include "Fx/Misc/FxBassOctave.h"

#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"

namespace
{
constexpr ParameterRow kBassOctaveKnobs[FxBassOctave::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 1.0f, law::custom()},
};
constexpr int kBassOctaveOrder[FxBassOctave::KnobCount] = {FxBassOctave::OctaveLevel, FxBassOctave::Range,
                                                           FxBassOctave::DryLevel};
constexpr int kLowShelf = 0;
constexpr int kPeak = 1;
} // namespace

FxBassOctave::FxBassOctave() : OctaveDividerFrame(kBassOctaveKnobs, KnobCount, kBassOctaveOrder, false)
{
    valueTextFollowsRows = true;
    rangeFilter.reserveBlock(kMaxChunkSamples);
    start();
}

void FxBassOctave::applyParameter(int index, float x)
{
    switch (index)
    {
    case DryLevel: dryTaper.setKnob(x); break;
    case OctaveLevel: firstTaper.setKnob(x); break;
    case Range:
        // The middle position keeps whichever design was in force.
        if (x > 0.5f)
        {
            rangeFilter.setPK(12.0f, 3500.0f, 1.0f);
            design = kPeak;
        }
        else if (x < 0.5f)
        {
            rangeFilter.setLS(12.0f, 150.0f, 1.0f);
            design = kLowShelf;
        }
        break;
    default: break;
    }
}

void FxBassOctave::reset()
{
    OctaveDividerFrame::reset();
    // Clears the filter only when its history is broken, so healthy state survives a reset.
    clearBrokenStates(rangeFilter);
}

void FxBassOctave::shapeVoice(float* voice, int n)
{
    rangeFilter.vDSP_process(voice, voice, n);
}

std::wstring FxBassOctave::customText(int index, float x)
{
    if (index != Range)
        return FxBase::customText(index, x);
    // The text follows the value the row's law holds, not the raw x: a held 0 reads LOW, 0.5 reads
    // MID and 1 reads HIGH.
    const double v = row(Range).law.held(x);
    if (v == 0.0)
        return L"LOW";
    return v < 0.51 ? L"MID" : L"HIGH";
}
