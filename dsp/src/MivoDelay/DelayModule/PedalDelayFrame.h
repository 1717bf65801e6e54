#pragma once

#include "Common/Delay/MivoDelayDelayBPM.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Core/Glide.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Delay/DelayLine.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

#include <cmath>

// The frame every engine of the delay pedal shares: the 13-knob layout, an
// optional drive in front of the dry path and of the delay input, one line
// per channel with a low-pass in its feedback loop, two shelves on the
// echoes and the pedal's dry/wet law. An engine replaces the delay loop
// (runDelayLoop per line, or runDelayLoops for lines that feed each other)
// and adds stages only through the hooks below.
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
    int newestWritten(int channel) const { return channels[channel].line.newestIndex(); }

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
        // The drive curve is lopsided: these take its offset off again, far
        // below the guitar's range, before the dry mix and the feedback loop.
        FiltOnePole dryBlocker;
        FiltOnePole delayBlocker;
        FiltOnePole driveSmoother;
        FiltOnePole hiCut;
        FiltBiquad treble;
        FiltBiquad bass;
    };

    // One channel's line: reads `in`, writes the echoes (wet gain applied) to `echoes`.
    virtual void runDelayLoop(Channel& ch, const float* in, float* echoes, int n);
    // The loops of one piece: `lines` is 1 for a mono call (one input, one
    // echo output), else 2. By default each line runs on its own.
    virtual void runDelayLoops(int lines, const float* const* in, float* const* echoes, int n);
    // Once per block before any loop runs, with the lines the block uses.
    virtual void startBlock(int /*lines*/) {}
    // Over one channel's echoes after the shelves, before the dry mix.
    virtual void shapeEchoes(int /*channel*/, float* /*echoes*/, int /*n*/) {}
    // Seconds of knob 0 in TIME mode for this engine.
    virtual float timeModeSeconds(float x) const { return timeSeconds(x); }

    int indexOf(const Channel& ch) const { return &ch == &channels[0] ? 0 : 1; }
    // The plain loop of one line, its delay gliding towards `goal` (the set
    // time, or an engine's offset from it).
    void runPlainLoop(Channel& ch, const float* in, float* echoes, int n, float goal);
    // One glide step of the line's delay towards `goal`, snapping to
    // `setTime` within `snap`. The snap compares with the set time itself,
    // so an offset goal snaps only in the sample the delay passes it.
    static void glideDelay(Channel& ch, float goal, float setTime, float snap)
    {
        ch.delay = gliderule::InFloat::next(ch.delay, goal, 5e-5f);
        if (std::fabs(setTime - ch.delay) < snap)
            ch.delay = setTime;
    }
    // A sample read from the line through its hi-cut; it is also what the
    // line feeds back in the next sample.
    static float loopSample(Channel& ch, float y)
    {
        ch.hiCut.LPF_Process(&y, &y, 1);
        ch.last = y;
        return y;
    }

    void prepareForRate() override;
    // Sizes the lines for the rate, silences them and sets the 20 Hz
    // high-passes; the write positions restart unless the engine keeps them
    // (a resized line always restarts).
    void prepareLines(bool keepWritePositions);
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
    void finishChannel(int c, float* dryOut, float* echoes, bool separate, int n);
    Mode mode() const;

    MivoDelayDelayBPM notes;
    float driveTarget = 1.0f;
    float dryLevel = 1.0f;
    float delayLevel = 1.0f;
    bool holdOn = false;
    bool wetOutputOn = false;
    bool driveOn = false;
};
