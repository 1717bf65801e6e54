#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Pitch/PvPitchShiftWhammy.h"

// The whammy pedal: a treadle, smoothed once per block, sweeps the shift
// between the two ends of one of nine interval rows. "Shifter" plays the
// shifted voice alone at the level; "Harmony" mixes it with the dry signal,
// the level weighing the shifted voice against the dry one.
class fxDigitechWhammy : public FxBase
{
public:
    enum Knob
    {
        Interval,
        Level,
        Treadle,
        Mode,
        KnobCount
    };

    static constexpr int kLastRow = 8;

    fxDigitechWhammy();

    // Finite states survive a power cycle; the shifter restarts only when a
    // non-finite sample has reached it.
    void reset() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    // The shift of row `row` (held to 0..8) at treadle position p.
    static float semitonesFor(bool harmony, int row, float p);

    int intervalRow() const { return intervalIndex; }
    bool harmonyMode() const { return harmony; }
    float levelTarget() const { return levelGoal; }
    float levelNow() const { return level; }
    float treadlePosition() const { return treadle; }
    const PvPitchShiftWhammy& voiceShifter() const { return shifter; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void process(float** inputs, float** outputs, int samples) override;
    using FxBase::process;
    void processChannel(float* in, float* out, int n) override;
    std::wstring customText(int index, float value) override;

private:
    AutoBuffer shifted, dry;
    float level = 0.0f, levelGoal = 0.0f;
    float treadle = 0.0f, treadleGoal = 0.0f;
    bool harmony = false;
    int intervalIndex = 0;
    bool voiceBroken = false;
    PvPitchShiftWhammy shifter;
};
