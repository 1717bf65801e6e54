#pragma once

#include "ORBA/Distortion/BoosterChainFrame.h"

#include <string>

// The Spark booster: gain, volume, bass and treble shelves and a three-way
// voicing ("Mid" peak, "Clean", "Fat" low shelf) after them.
class fxSparkBooster : public BoosterChainFrame
{
public:
    enum Knob
    {
        Gain,
        Volume,
        Voicing,
        Treble,
        Bass,
        KnobCount
    };

    fxSparkBooster();

    void reset() override;
    // The voicing knob's given values read as the switch's words; every
    // other text is the plain tenths text.
    std::wstring getParameterText(int index, float value) override;
    using BoosterChainFrame::getParameterText;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    // The section the voicing runs, nullptr for none.
    const FiltBiquad* activeVoicing() { return voicingSection(); }

protected:
    void prepareForRate() override;
    void applyOwnKnob(int index, float value) override;
    FiltBiquad* voicingSection() override;

private:
    float voicing = 0.0f;
    FiltBiquad mid, fat;
};
