#pragma once

#include "Common/Distortion/OversampledCurveStage.h"
#include "Core/FxBase.h"
#include "Curves/SplitRationalCurve.h"
#include "Filters/FiltOnePole.h"
#include "Tables/Taper.h"

// What the fuzz knob of the basic fuzz remodel sets.
struct FuzzRemodelDrive
{
    float inputGain, outputDrive, cornerHz;
};
FuzzRemodelDrive fuzzRemodelDrive(float knob);

// The basic fuzz remodel: the fuzz knob sets an input gain, a low-pass corner
// and an output drive at once; at twice the rate the envelope of the driven
// signal shifts the operating point of the split rational curve; then a 31 Hz
// high-pass, the soft saturator and the level.
class fxFuzzBasicOrba2 : public FxBase
{
public:
    enum Knob
    {
        Level,
        Fuzz,
        KnobCount
    };

    fxFuzzBasicOrba2();

    // Clears the envelope (and any filter state a non-finite sample has broken).
    void reset() override;

    const FuzzRemodelDrive& drive() const { return fuzz; }
    float envelope() const { return offset.envelope; }
    float envelopeCoefficient() const { return offset.coefficient; }
    const FiltOnePole& lowPass() const { return corner; }

    static constexpr float kOffsetScale = 1.6352f;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;

private:
    EnvelopeOffset offset;
    FuzzRemodelDrive fuzz = {1.0f, 1.0f, 3000.0f};
    OversampledCurveStage stage;
    FiltOnePole inputHighPass, corner, outputHighPass;
    // The saturator is odd, but the clipped wave it gets is lopsided: its
    // mean comes back after the high-pass and is taken off far below the
    // guitar's range.
    FiltOnePole outputBlocker;
    Taper level;
};
