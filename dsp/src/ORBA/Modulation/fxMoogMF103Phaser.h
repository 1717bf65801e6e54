#pragma once

#include "Common/TapeSaturation.h"
#include "Core/BlockChunk.h"
#include "Core/FxBase.h"
#include "Core/Glide.h"
#include "Filters/FiltOnePole.h"
#include "ORBA/Modulation/PhaserCore.h"

// Phaser modelled on a six/twelve-stage analog pedal: a glided drive into a
// 20 Hz high-pass and the tape curve, then the swept all-pass chain with a
// glided level on both its input and its output. Two rate ranges.
class fxMoogMF103Phaser : public FxBase
{
public:
    enum Parameter
    {
        SweepWidth,
        RateRange,
        Rate,
        Drive,
        Level,
        SweepBase,
        Stages,
        Resonance,
        Count
    };

    fxMoogMF103Phaser();
    void reset() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    const PhaserCore& core() const { return phaser; }
    float rateHz() const { return rate; }
    float coefficientNow() const { return lastCoefficient; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;
    std::wstring customText(int index, float x) override;

private:
    float rateFor(float knob) const;

    PhaserCore phaser;
    FiltOnePole highPass;
    TapeSaturation curve;
    Glide drive;
    Glide level;
    float width = 0.0f;
    float base = PhaserCore::kBaseCoefficient;
    float feedback = 0.0f;
    float rate = 0.0f;
    bool highRange = false;
    bool twelveSections = false;
    float lastCoefficient = PhaserCore::kBaseCoefficient;
    float work[kMaxChunkSamples] = {};
};
