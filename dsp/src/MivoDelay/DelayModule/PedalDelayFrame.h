#pragma once

#include "Common/PedalDelayLine.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "MivoDelay/MivoDelayDelayBPM.h"

// The frame every engine of the delay pedal shares: the 13-knob layout, an
// optional drive in front of the dry path and of the delay input, one line
// per channel with a low-pass in its feedback loop, two shelves on the
// echoes and the pedal's dry/wet law. An engine replaces runDelayLoop only.
//
// Wet output on: the echoes get outputs of their own. The engine passes
// iChannels pointers per array, so the form follows that count: 4 or more,
// dry L, echoes L, dry R, echoes R; 2 or 3, the left channel alone with dry
// at 0 and echoes at 1; 1, the echoes added into output 0 as with it off.
class PedalDelayFrame : public FxBase
{
public:
    enum Parameter
    {
        Time,
        TimeMode,
        Feedback,
        Mix,
        HiCut,
        Drive,
        Treble,
        Bass,
        DriveSwitch,
        DryDriveLevel,
        DelayDriveLevel,
        Hold,
        WetOutput,
        Count
    };
    enum class Mode
    {
        Time,
        Note,
        Dotted,
        Triplet
    };

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // Silences both lines; positions, glides and finite filter states stay.
    void reset() override;
    void onBpmChanged() override;

    // Views for tests.
    float targetDelay() const { return target; }
    float currentDelay(int channel) const { return channels[channel].delay; }
    float feedbackGain() const { return feedback; }
    float wetGain() const { return wet; }
    float dryGain() const { return dry; }
    float hiCutPole() const { return -channels[0].hiCut.getA1(); }
    int lineLength() const { return channels[0].line.length(); }

    // Seconds of knob 0 in TIME mode.
    static float timeSeconds(float x);
    // The row of the note table (0..15) that knob 0 picks in a tempo mode.
    static int noteRow(Mode mode, float x);

protected:
    PedalDelayFrame();

    struct Channel
    {
        PedalDelayLine line;
        float delay = 0.0f;
        float last = 0.0f;
        AutoBuffer dryCopy;
        FiltOnePole dryHighPass;
        FiltOnePole delayHighPass;
        AudioNonLinearCurve dryCurve;
        AudioNonLinearCurve delayCurve;
        FiltOnePole driveSmoother;
        FiltOnePole hiCut;
        FiltBiquad treble;
        FiltBiquad bass;
    };

    // One channel's line: reads `in`, writes the echoes (wet gain applied) to `echoes`.
    virtual void runDelayLoop(Channel& ch, const float* in, float* echoes, int n);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

    Channel channels[2];
    float target = 0.0f;
    float feedback = 0.0f;
    float wet = 0.0f;
    float dry = 1.0f;

private:
    void applyTime();
    void applyFeedback();
    void runChannel(Channel& ch, const float* in, float* dryOut, float* echoes, bool separate, int n);
    Mode mode() const;

    MivoDelayDelayBPM notes;
    float driveTarget = 1.0f;
    float dryLevel = 1.0f;
    float delayLevel = 1.0f;
    bool holdOn = false;
    bool wetOutputOn = false;
    bool driveOn = false;
};
