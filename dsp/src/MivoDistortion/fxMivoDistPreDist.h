#pragma once

#include "Core/FxBase.h"
#include "MivoDistortion/DesignerClipper.h"
#include "MivoDistortion/SwitchedCorners.h"
#include "Tables/GainKnob.h"
#include "Tables/KnobTable.h"
#include "Tables/Taper.h"

// The first clipping stage of the distortion-pedal designer: switchable
// one-pole filters, a "Modern" (audio taper) or "Vintage" (the JCM800 gain
// knob's three bands) gain stage, one of five clipping circuits at twice the
// rate with a knob for its offset, and switchable one-pole filters after it.
class fxMivoDistPreDist : public FxBase
{
public:
    enum Parameter
    {
        InputHighPassOn,
        InputHighPass,
        InputLowPassOn,
        InputLowPass,
        Character,
        Gain,
        Drive,
        Offset,
        Circuit,
        OutputHighPassOn,
        OutputHighPass,
        OutputLowPassOn,
        OutputLowPass,
        Count
    };

    fxMivoDistPreDist();

    // Finite filter states survive a power cycle; broken ones restart.
    void reset() override;

    const DesignerClipper& clipper() const { return clipping; }
    const SwitchedCorners& inputFilters() const { return inputSide; }
    const SwitchedCorners& outputFilters() const { return outputSide; }
    const GainKnob& vintageStage() const { return vintage; }
    const Taper& modernStage() const { return modern; }
    bool isVintage() const { return vintageOn; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    void applyGains();
    void applyOffset();

    SwitchedCorners inputSide, outputSide;
    Taper modern;
    GainKnob vintage;
    KnobTable vintageAt44k = {};
    bool vintageOn = false;
    float driveDb = 0.0f;
    DesignerClipper clipping;
};
