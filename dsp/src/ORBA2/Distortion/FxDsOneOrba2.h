#pragma once

#include "Common/Distortion/OversampledCurveStage.h"
#include "Core/FxBase.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Tables/Taper.h"

// The three tone bands of the DsOne remodel for the smoothed tone a.
struct DsOneToneBands
{
    float midDb, midHz;
    float lowShelfDb;
    float highShelfDb, highShelfHz;
};
DsOneToneBands dsOneToneBands(float a);
// The distortion knob's drive target and envelope scale.
struct DsOneDrive
{
    float target, envelopeScale;
};
DsOneDrive dsOneDrive(float knob);

// The DsOne remodel: a strongly boosted fixed pre-equaliser, then at twice the
// rate a per-sample smoothed drive whose envelope lowers the operating point
// of the inverting 12BH7 tube curve, a high-pass, the three-band tone map of a
// smoothed tone knob, a DC blocker, the level and +9 dB.
class FxDsOneOrba2 : public FxBase
{
public:
    enum Knob
    {
        Level,
        Tone,
        Distortion,
        KnobCount
    };

    FxDsOneOrba2();

    // Finite states survive a power cycle (the drive and the envelope too); a
    // state a non-finite sample has broken is cleared.
    void reset() override;

    float smoothedDrive() const { return drive; }
    float smoothedTone() const { return tone; }
    float envelope() const { return envelopeValue; }
    float envelopeCoefficient() const { return envelopeCoeff; }
    const DsOneDrive& driveSetting() const { return target; }
    const AudioNonLinearCurve& curve() const { return tube; }
    const FiltBiquad& preBand(int i) const { return preEq[i]; }

    static constexpr float kOutputGain = 2.8184f;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;

private:
    void updateToneKnob();

    float drive = 0.0f;
    DsOneDrive target = {0.0f, 0.2f};
    Taper level;
    OversampledCurveStage stage;
    AudioNonLinearCurve tube;
    FiltOnePole dcIn, dcOut;
    FiltBiquad preEq[4];
    FiltBiquad toneBands[3]; // mid peak, low shelf, high shelf
    FiltOnePole oversampledHighPass;
    float envelopeValue = 0.0f;
    float envelopeCoeff = 0.0f;
    float tone = 0.5f, toneTarget = 0.5f;
};
