/*
 * Adds a switchable voicing filter to the booster chain, which is told through a constant voice
 * which knobs drive its gain, volume, bass and treble. The voicing knob's value is just stored by
 * applyOwnKnob(), and voicingSection() turns it into a filter or nullptr at each call. Both
 * filters are designed in prepareForRate(), so moving the knob selects a ready section and designs
 * nothing.
 */
#include "ORBA/Distortion/fxSparkBooster.h"

#include "Core/ClearStates.h"

namespace
{
constexpr ParameterRow kSparkBoosterKnobs[fxSparkBooster::KnobCount] = {
    {nullptr, 0.7f, law::tenths()}, {nullptr, 0.7f, law::tenths()}, {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.6f, law::tenths()}, {nullptr, 0.4f, law::tenths()},
};

constexpr BoosterChainVoice kSparkBoosterVoice = {.gainKnob = fxSparkBooster::Gain,
                                                  .gainKnobScale = 0.9,
                                                  .volumeKnob = fxSparkBooster::Volume,
                                                  .bassKnob = fxSparkBooster::Bass,
                                                  .trebleKnob = fxSparkBooster::Treble};
} // namespace

fxSparkBooster::fxSparkBooster() : BoosterChainFrame(kSparkBoosterKnobs, KnobCount, kSparkBoosterVoice)
{
    // Called here, not in the base, because virtual calls reach this class's overrides only once
    // the base constructor has finished.
    start();
}

void fxSparkBooster::prepareForRate()
{
    BoosterChainFrame::prepareForRate();
    mid.setPK(5.0f, 400.0f, 0.7f);
    fat.setLS(5.0f, 200.0f, 0.7f);
}

void fxSparkBooster::applyOwnKnob(int index, float x)
{
    if (index == Voicing)
        voicing = x;
}

FiltBiquad* fxSparkBooster::voicingSection()
{
    // The sections switch nearer the ends than the words do (compared in double).
    const double v = voicing;
    // The float 0.2f widens to slightly more than 0.2 and picks no section, while 0.8f widens to
    // slightly more than 0.8 and picks fat.
    if (v < 0.2)
        return &mid;
    if (v > 0.8)
        return &fat;
    return nullptr;
}

std::wstring fxSparkBooster::getParameterText(int index, float x)
{
    if (index != Voicing)
        return BoosterChainFrame::getParameterText(index, x);
    if (x > 0.66f)
        return L"Fat";
    return x > 0.33f ? L"Clean" : L"Mid";
}

IFxCommon::TypeAndValueList fxSparkBooster::getParameterTypeAndValueList(int index)
{
    // The three listed values agree in text and sound: 0 is "Mid" with the mid peak, 0.5 "Clean"
    // with no section, 1 "Fat" with the low shelf.
    if (index == Voicing)
        return {1, {0.0f, 0.5f, 1.0f}};
    return BoosterChainFrame::getParameterTypeAndValueList(index);
}

void fxSparkBooster::reset()
{
    BoosterChainFrame::reset();
    clearBrokenStates(mid, fat);
}
