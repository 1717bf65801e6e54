#pragma once

#include "Common/Distortion/RationalCurveStage.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Tables/GainKnob.h"
#include "Tables/KnobTable.h"
#include "Tables/Taper.h"

// One second-order post filter of a drive voice.
struct DriveSection
{
    enum Kind
    {
        Own,  // designed by the variant from its knobs
        Peak, // setPK(gainDb, hz, q)
        LowShelf,
    };
    Kind kind = Own;
    float gainDb = 0.0f, hz = 0.0f, q = 1.0f;
};

// What tells one drive pedal from another: the row of its chain.
struct DriveVoice
{
    static constexpr int kNoKnob = -1;
    static constexpr float kOwnCorner = -1.0f; // a post low-pass the variant sets
    static constexpr int kDriveGain = -1;      // input stage: 0.9 T1 + 0.1, unsmoothed
    static constexpr int kTypeOneTaper = 1;
    static constexpr int kAudioTaper = 3;

    // Input stage: the drive gain (kDriveGain) or a Taper of this type.
    int inputKnob = kNoKnob;
    int inputTaper = kDriveGain;
    float highPassHz = 0.0f;
    float preLowPassHz = 0.0f; // 0: none
    const RationalShape* curve = &kTS9Curve;
    // DC blocker: pole R, or (R 0) a corner in Hz.
    float dcPole = 0.997f;
    float dcCornerHz = 0.0f;
    int postLowPassCount = 0;
    float postLowPassHz[2] = {0.0f, 0.0f};
    int sectionCount = 0;
    DriveSection sections[3] = {};
    // Tone stage (nullptr: none) and its knob.
    const KnobTableSet* tone = nullptr;
    int toneKnob = kNoKnob;
    // Output stage: a Taper of outputTaper type at outputScale x knob, or
    // (blendKnob set) the blend of the wet path with the block's input.
    int outputKnob = kNoKnob;
    int outputTaper = kAudioTaper;
    float outputScale = 1.0f;
    int blendKnob = kNoKnob;
};

// The frame of the first-generation drive pedals: input gain, one-pole
// high-pass, optional low-pass, the rational curve at twice the rate, DC
// blocker, fixed post low-passes and sections, the table-driven three-band
// tone and an output level or blend. A variant gives its parameter rows and
// its voice, and maps only the knobs the voice leaves to it.
class DrivePedalFrame : public FxBase
{
public:
    // Clears every filter and FIR history; levels and tone gains keep gliding.
    void reset() override;

    // Read-only views for tests.
    float driveGainValue() const { return drive; }
    const Taper& inputTaper() const { return inputLevel; }
    const Taper& outputTaper() const { return outputLevel; }
    float blendValue() const { return blend; }
    const GainKnob& toneStage() const { return tone; }
    const FiltOnePole& postLowPass(int i) const { return postLow[i]; }
    const FiltBiquad& section(int i) const { return sections[i]; }
    const RationalCurveStage& curveStage() const { return curve; }

protected:
    DrivePedalFrame(const ParameterRow* table, int count, const DriveVoice& voice);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;
    // A knob the voice does not map.
    virtual void applyOwnKnob(int, float) {}

    FiltOnePole postLow[2];
    FiltBiquad sections[3];

private:
    const DriveVoice& voice;
    float drive = 0.0f;
    float blend = 0.0f;
    Taper inputLevel, outputLevel;
    FiltOnePole highPass, preLow, dcBlocker;
    RationalCurveStage curve;
    GainKnob tone;
};
