/*
 * Mixes the dry input with a body-convolved signal that has passed a type gain and three peak
 * bands, then applies the output level. Knob values arrive through applyParameter, which sets
 * glide targets, redesigns a band or selects a body; processChannel reads them block by block. The
 * frame has six knobs or seven, and with seven the type is selected through the last one. The
 * wet-gain form takes mix and level straight from their targets, while the other form glides both
 * per sample.
 */
#include "Amp/ampAcoustic/AcousticImagingFrame.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"

namespace
{
constexpr ParameterLaw kDbKnob = law::linear(24.0f, -12.0f, L"dB");

constexpr ParameterRow kSix[] = {
    {L"Knob", 0.7f, kDbKnob}, {L"Knob", 1.0f, law::custom()}, {L"Knob", 0.7f, law::tenths()},
    {L"Knob", 0.6f, kDbKnob}, {L"Knob", 0.4f, kDbKnob},       {L"Knob", 0.6f, kDbKnob},
};
// Index 1 is left at 0; index 6 holds the type the model starts with.
constexpr ParameterRow kSeven[] = {
    {L"Knob", 0.7f, kDbKnob}, {L"Knob", 0.0f, law::custom()}, {L"Knob", 0.7f, law::tenths()}, {L"Knob", 0.6f, kDbKnob},
    {L"Knob", 0.4f, kDbKnob}, {L"Knob", 0.6f, kDbKnob},       {L"Knob", 1.0f, law::tenths()},
};
// The bands first, then level, mix and type.
constexpr int kSixOrder[] = {3, 4, 5, 0, 2, 1};
// Index 1 first (at 0 it sets index 6 to 0, which its own default then replaces).
constexpr int kSevenOrder[] = {1, 3, 4, 5, 0, 2, 6};

constexpr const wchar_t* kTypeNames[acousticbody::kTypeCount] = {L"Dreadnought", L"Orchestra", L"Concert",
                                                                 L"Jumbo",       L"Piezo",     L"Bluegrass"};
// Same order as `bands`: both are indexed by the knob's distance from Low.
constexpr float kAcousticImagingFrameBandHz[3] = {82.0f, 700.0f, 4500.0f};
constexpr float kAcousticImagingFrameGlideShare = 0.001f;
} // namespace

AcousticImagingFrame::AcousticImagingFrame(const acousticbody::BodySet& s, Playing p, bool seventh)
    : AcousticFrame(seventh ? kSeven : kSix, seventh ? 7 : 6, acousticbody::kBodyTaps), set(s), playing(p),
      seventhType(seventh)
{
    // Only the gliding form steps these two; each sample covers a thousandth of the remaining
    // distance.
    mix.setCoefficient(kAcousticImagingFrameGlideShare);
    level.setCoefficient(kAcousticImagingFrameGlideShare);
    setApplicationOrder(seventh ? kSevenOrder : kSixOrder);
}

void AcousticImagingFrame::setParameter(int index, float value)
{
    FxBase::setParameter(index, value);
    // The value is passed on to the seventh knob, which does the selecting. Nothing is passed
    // back: moving the seventh knob alone changes the body but leaves index 1 and the name read
    // from it as they were.
    if (seventhType && index == Type)
        FxBase::setParameter(SeventhType, value);
}

void AcousticImagingFrame::applyParameter(int index, float x)
{
    switch (index)
    {
    case Level: level.setTarget(dbToGain(acousticlaw::knobDb(x, 12.0))); break;
    case Type:
        // With seven knobs this value has no effect here, as selecting from both indices would
        // load a body twice for one move.
        if (!seventhType)
            selectType(x);
        break;
    case Mix: mix.setTarget(x); break;
    case Low:
    case Middle:
    case High:
        // Low, Middle and High must stay consecutive for this index to work. A knob at 0.6 gives
        // +2.4 dB, one at 0.4 gives -2.4 dB.
        bands[index - Low].setPK(acousticlaw::knobDb(x, 12.0), kAcousticImagingFrameBandHz[index - Low], 1.0f);
        break;
    case SeventhType: selectType(x); break;
    default: break;
    }
}

void AcousticImagingFrame::selectType(float x)
{
    typeCode = acousticlaw::bodyTypeCode(x);
    gain = playing == Playing::WetGain ? acousticbody::kAcousticTypeWetGain[typeCode]
                                       : acousticbody::kAcousticTypeTRVGain[typeCode];
    // No level is passed, so the body plays at 1 and processChannel applies `gain`; giving it here
    // as well would apply it twice.
    useBody(set.responses[typeCode]);
}

std::wstring AcousticImagingFrame::customText(int, float value)
{
    // Index 1's own stored value names the type, whichever index drives it.
    return kTypeNames[acousticlaw::bodyTypeCode(row(Type).law.held(value))];
}

void AcousticImagingFrame::reset()
{
    AcousticFrame::reset();
    clearStates(bands);
}

void AcousticImagingFrame::processChannel(float* in, float* out, int n)
{
    convolve(in, n);
    for (int i = 0; i < n; ++i)
        convolved[i] *= gain;
    FiltBiquad* const chain[] = {&bands[0], &bands[1], &bands[2]};
    // The bands run in place on the wet signal only, so the dry part of the mix below stays
    // unfiltered.
    FiltBiquad::processCascade(chain, 3, convolved, convolved, n);
    if (playing == Playing::WetGain)
    {
        // A mix of 0.7 gives 0.3 of the dry signal and 0.7 of the wet, both then scaled by the
        // level.
        const double m = mix.targetValue(), l = level.targetValue();
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<float>(((1.0 - m) * in[i] + m * convolved[i]) * l);
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        const double l = level.step(), m = mix.step();
        out[i] = static_cast<float>(((1.0 - m) * in[i] + m * convolved[i]) * l);
    }
}
