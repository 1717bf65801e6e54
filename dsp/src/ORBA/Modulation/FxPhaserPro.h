#pragma once

#include "ORBA/Modulation/PairedPhaserFrame.h"

// Four-section phaser with four sweep shapes: a sine ("NORM"), a slow rise
// with a quick return ("RISE"), the reverse ("FALL") and a seven-step
// triangle ("STEP"); the shaped sweeps push the resonance by 1.15. Both
// channels swept in phase; a one-channel block writes output 0 only.
class FxPhaserPro : public PairedPhaserFrame
{
public:
    enum Parameter
    {
        Rate,
        SweepWidth,
        Resonance,
        SweepMode,
        Count
    };

    enum class Mode
    {
        Norm,
        Rise,
        Fall,
        Step
    };

    FxPhaserPro();
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    static Mode modeOf(float x);
    Mode mode() const { return sweepMode; }
    float rateHz() const { return rate; }
    float coefficientNow() const { return lastCoefficient; }

    static constexpr int kSections = 4;
    static constexpr double kShapedFeedbackBoost = 1.15;

protected:
    void applyParameter(int index, float x) override;
    std::wstring customText(int index, float x) override;

private:
    void runChannel(PhaserCore& phaser, const float* in, float* out, int n) override;
    // The sweep value (-1..1) of the running shape at counter position n.
    float sweepAt(const PhaserCore& phaser) const;

    Mode sweepMode = Mode::Norm;
    float rate = 0.0f;
    float width = 0.0f;
    float feedback = 0.0f;
    float lastCoefficient = PhaserCore::kBaseCoefficient;
};
