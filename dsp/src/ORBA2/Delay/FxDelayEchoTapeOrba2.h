#pragma once

#include "Common/TapeSaturation.h"
#include "Common/ThreeHeadEchoFrame.h"
#include "Core/AutoBuffer.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "ORBA2/Delay/RecirculatingHead.h"

// The multi-head tape echo: a preamp feeds three playback heads at fixed
// ratios of one time control, each recirculating through its own darkening
// loop; a head selector picks which are heard, tape wear sets both the wow
// and the heads' treble loss. The echo is mono, placed by a balance; a level
// meter is published as realtime data 0.
class FxDelayEchoTapeOrba2 : public ThreeHeadEchoFrame
{
public:
    enum Parameter
    {
        InputDrive,
        Balance,
        TapeWear,
        HeadMode,
        Bass,
        Treble,
        MasterLevel,
        TempoSync,
        Head1Readout,
        Head2Readout,
        Head3Readout,
        Repeat,
        EchoLevel,
        Time,
        Count
    };
    using TapeDelayLine = RecirculatingHead;

    FxDelayEchoTapeOrba2();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // Clears every head's tape and jumps to the targets.
    void reset() override;
    // Clears the heads and jumps to the new times.
    void onBpmChanged() override;

    // Views for tests.
    float headTarget(int head) const { return heads[head].line.target(); }
    float headDelay(int head) const { return heads[head].line.delay(); }
    float headFeedback(int head) const { return heads[head].feedback; }
    int lineLength() const { return heads[0].line.length(); }
    int headMode() const { return mode; }
    // Which heads mode m (0..6) lets through, as a bit per head.
    static unsigned headsOfMode(int m);
    float leftGainTarget() const { return leftGoal; }
    float rightGainTarget() const { return rightGoal; }
    float inputGainTarget() const { return inputGoal; }
    DelayJitter jitterRange() const { return jitter; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;

private:
    void applyTimes();
    // Every head's tape silent, its glide at its target (power cycle, tempo change).
    void resetHeads();

    float inputGain = 0.0f;
    float master = 0.0f;
    float inputGoal = 0.0f;
    float masterGoal = 0.0f;
    int mode = 6;
    float echoLevel = 0.0f;
    float echoGoal = 0.0f;
    float leftGain = 0.0f;
    float rightGain = 0.0f;
    float leftGoal = 0.0f;
    float rightGoal = 0.0f;
    DelayJitter jitter{8.82f, 22.05f};
    AutoBuffer work;
    FiltOnePole inputHighPass;
    TapeSaturation preamp;
    FiltBiquad bass;
    FiltBiquad treble;
    TapeDelayLine heads[kHeads]{TapeDelayLine{kHeadGlide}, TapeDelayLine{kHeadGlide}, TapeDelayLine{kHeadGlide}};
};
