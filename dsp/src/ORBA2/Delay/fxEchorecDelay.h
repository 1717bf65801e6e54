#pragma once

#include "Common/Delay/MivoDelayDelayBPM.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Dynamics/WindowedPeakMeter.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "ORBA2/Delay/RecirculatingHead.h"

// The magnetic-drum echo: each side of the stereo signal has its own drum
// with four playback heads at one to four quarters of a base time, every head
// a recirculating line with its own filtered loop. A head combination picks
// what is heard, a machine mode chooses single echoes, repeats or the
// all-heads swell. Each side has gain, repeats, tone and level knobs, and a
// linked set of the same four drives both sides; the link switches say which
// set the page shows and re-apply it. A level meter is realtime data 0.
//
// The per-side and linked knobs act when they are set, on the sides they
// name, so their effect depends on the order they were set in; a rate change
// therefore re-applies only what depends on the rate (times, wobble and the
// tone each side last received), never those knobs' history.
class fxEchorecDelay : public FxBase
{
public:
    enum Parameter
    {
        LeftInputGain,
        LeftRepeats,
        LeftTone,
        LeftEchoLevel,
        RightInputGain,
        RightRepeats,
        RightTone,
        RightEchoLevel,
        LinkedInputGain,
        LinkedRepeats,
        LinkedTone,
        LinkedEchoLevel,
        LeftSideSwitch,
        RightSideSwitch,
        LinkSwitch,
        TempoMode,
        TempoSync,
        TimeModeSwitch,
        Time,
        TapeWobble,
        MachineMode,
        HeadCombination,
        Count
    };
    enum class Machine
    {
        Echo,
        Repeat,
        Swell
    };
    static constexpr int kSides = 2;
    static constexpr int kHeads = 4;
    static constexpr int kMeterId = 0;
    // The drum holds 6 s at 44100 Hz, at every rate.
    static constexpr int kDrumSamples = 264600;

    using TapeDelayLine = RecirculatingHead;

    fxEchorecDelay();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // Stores the value, then lets the per-side, linked and switch knobs act.
    void setParameter(int index, float value) override;
    std::wstring getParameterText(int index) override;
    std::wstring getParameterText(int index, float value) override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    // Meter, smoothed gains and levels, and every drum back to silence; delays,
    // targets and (finite) filter states stay.
    void reset() override;
    // Clears the drums and jumps to the new times.
    void onBpmChanged() override;
    // Id 0: the output peak of the last 50 ms, 0..1, one float.
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;

    // Views for tests.
    float headTarget(int side, int head) const { return sides[side].heads[head].line.target(); }
    float headDelay(int side, int head) const { return sides[side].heads[head].line.delay(); }
    float headFeedback(int side, int head) const { return sides[side].heads[head].feedback; }
    bool headHeard(int side, int head) const { return sides[side].heard[head]; }
    float inputGainTarget(int side) const { return sides[side].gainGoal; }
    float echoLevelTarget(int side) const { return sides[side].levelGoal; }
    int linkMode() const { return link; }
    Machine machine() const;
    DelayJitter jitterRange() const { return sides[0].jitter; }
    // Milliseconds of the base time in time mode.
    static float baseTimeMs(float x);

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;

private:
    struct Side
    {
        Side();
        float gain = 0.0f;
        float gainGoal = 0.0f;
        float level = 0.0f;
        float levelGoal = 0.0f;
        float tone = 0.0f; // the tone value this side last received
        DelayJitter jitter;
        AutoBuffer work;
        FiltOnePole inputHighPass;
        AudioNonLinearCurve saturator;
        FiltBiquad lowShelf;
        FiltBiquad highShelf;
        FiltBiquad emphasis;
        TapeDelayLine heads[kHeads]{TapeDelayLine{kHeadGlide}, TapeDelayLine{kHeadGlide}, TapeDelayLine{kHeadGlide},
                                    TapeDelayLine{kHeadGlide}};
        bool heard[kHeads] = {};
    };

    // What knobs 0..14, 17 and 20 do when set.
    void act(int index, float x);
    void applySideKnob(int role, int firstSide, int lastSide, float x);
    void applyTone(Side& side, float x);
    void applyBaseTime();
    void applyHeadCombination();
    // Every head's drum silent (power cycle, tempo change).
    void resetDrums();
    void runSide(Side& side, const float* in, float* out, int n);
    std::wstring storedText(int index);

    Side sides[kSides];
    float shown[12] = {}; // knobs 0..11 as their texts show them
    int link = 2;
    MivoDelayDelayBPM divisions;
    float noteFraction = 0.0f;
    int tempoMode = 0;
    int combination = 0;
    int machineMode = 0;
    WindowedPeakMeter meter;
};
