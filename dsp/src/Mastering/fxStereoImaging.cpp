/*
 * Turns knob positions into calls on one StereoImagingDSP and feeds it channel pairs. Pans and
 * phase inversion are set on the DSP two at a time, so both halves are remembered here and a
 * change to one resends the other unchanged. Processing runs inside a fade wrapper, which passes
 * the block on piece by piece.
 */
#include "Mastering/fxStereoImaging.h"

#include "Core/BlockChunk.h"
#include "Core/StringFormat.h"
#include "Mastering/MasteringLaws.h"

#include <algorithm>

namespace
{
constexpr ParameterLaw kStereoImagingKnob = law::custom();
// Pans and width outside their ranges reach the DSP, which keeps its previous values.
constexpr ParameterLaw kStereoImagingRaw = mastering::rawCustom();

constexpr ParameterRow kStereoImagingParameters[fxStereoImaging::Count] = {
    {nullptr, 0.0f, kStereoImagingKnob}, {nullptr, 0.5f, kStereoImagingRaw},  {nullptr, 0.0f, kStereoImagingRaw},
    {nullptr, 1.0f, kStereoImagingRaw},  {nullptr, 0.0f, kStereoImagingKnob}, {nullptr, 0.0f, kStereoImagingKnob},
    {nullptr, 0.0f, kStereoImagingKnob}, {nullptr, 0.0f, kStereoImagingKnob},
};

// The order the parameters are first set (and applied again on a rate change).
constexpr int kStereoImagingOrder[fxStereoImaging::Count] = {1, 2, 3, 4, 6, 7, 5, 0};

float shownFrequency(float x)
{
    // Maps 0 to 1 Hz, 0.5 to 215.5 Hz and 1 to 430 Hz.
    return 429.0f * x + 1.0f;
}

std::wstring positionText(float pan, bool leftAtCentre)
{
    // A pan of -0.25 reads 25.0L. At exactly 0 the left knob reads 0.0L and the right one 0.0R.
    const bool left = leftAtCentre ? pan <= 0.0f : pan < 0.0f;
    // + 0.0f: a centred pan reads 0.0, never -0.0
    return left ? wstringWithFormat(L"%1.1fL", -100.0f * pan + 0.0f) : wstringWithFormat(L"%1.1fR", 100.0f * pan + 0.0f);
}
} // namespace

fxStereoImaging::fxStereoImaging() : FxBase(kStereoImagingParameters, Count)
{
    dsp.SetPan(-1.0f, 1.0f);
    setApplicationOrder(kStereoImagingOrder);
    start();
}

void fxStereoImaging::applyParameter(int index, float x)
{
    switch (index)
    {
    case MonoBelow:
        shownCorner = shownFrequency(x);
        // The filter gets no corner below 15 Hz although the text may show less: at x = 0 it reads
        // 1.0Hz.
        dsp.SetMonoFilterFreq(std::max(shownCorner, kLowestCornerHz));
        break;
    case Width: dsp.SetStereoWidth(x); break;
    // The knob's 0 to 1 becomes -1 to 1, so 0.25 is a pan of -0.5.
    case LeftPosition:
    case RightPosition:
        (index == LeftPosition ? leftPan : rightPan) = 2.0f * x - 1.0f;
        dsp.SetPan(leftPan, rightPan);
        break;
    case Swap:
        swap = x > 0.5f;
        dsp.SetFlipChannel(swap);
        break;
    case Mono: dsp.SetMonoStereo(x > 0.5f); break;
    // Only the two invert switches are left for this case.
    default:
        (index == InvertLeft ? invertLeft : invertRight) = x > 0.5f;
        dsp.SetPhaseInversion(invertLeft, invertRight);
        break;
    }
}

void fxStereoImaging::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int channels) {
        forEachPairPiece(param.ppInputs, param.ppOutputs, channels, param.iSamples,
                         [&](float* const* in, float* const* out, int n) { dsp.Process(in, out, n); });
    });
}

void fxStereoImaging::powerOn(bool on)
{
    FxBase::powerOn(on);
    // Cleared on switching on as well as off, so no earlier audio remains in the buffers.
    dsp.ClearBuf();
}

std::wstring fxStereoImaging::customText(int index, float x)
{
    switch (index)
    {
    case MonoBelow: return wstringWithFormat(L"%1.1fHz", shownFrequency(x));
    case Width: return wstringWithFormat(L"%1.1fdB", 24.0f * x - 12.0f);
    case LeftPosition: return positionText(2.0f * x - 1.0f, true);
    case RightPosition: return positionText(2.0f * x - 1.0f, false);
    default: return {};
    }
}
