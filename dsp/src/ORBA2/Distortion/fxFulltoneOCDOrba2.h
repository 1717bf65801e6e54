#pragma once

#include "Common/Distortion/OversampledCurveStage.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Tables/Taper.h"

// The Fulltone OCD remodel: measured shelves and drive peaks before a
// symmetric soft-knee clipper at twice the rate, tone sections and a switch
// shelf after it. Tone and drive move 1 % of the way to their knobs per block
// (so settling follows the block length) and their sections are designed
// from the smoothed values at each block start.
class fxFulltoneOCDOrba2 : public FxBase
{
public:
    enum Knob
    {
        Volume,
        Tone,
        Drive,
        HpLpSwitch,
        KnobCount
    };

    fxFulltoneOCDOrba2();

    void reset() override;
    // "none" past the knobs.
    using FxBase::getParameterText;
    std::wstring getParameterText(int index) override;

    float smoothedTone() const { return tone; }
    float smoothedDrive() const { return drive; }
    const FiltBiquad& tonePeakB() const { return tonePeakHigh; }

    static constexpr float kInputGain = 31.622776f;
    static constexpr float kOutputGain = 0.501187205f;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;

private:
    void updateToneKnob();
    void updateDriveKnob();

    Taper volume;
    OversampledCurveStage stage;
    FiltOnePole dcIn, dcOut;
    FiltBiquad preLowShelf, preHighShelf, drivePeakA, drivePeakB, tonePeakA, toneShelf, tonePeakHigh, switchShelf;
    float tone = 0.5f, toneTarget = 0.5f, drive = 0.5f, driveTarget = 0.5f;
    bool switchOn = false;
};
