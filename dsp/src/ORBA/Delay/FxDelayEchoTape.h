#pragma once

#include "Common/GlidingDelayLine.h"
#include "Common/TapeSaturation.h"
#include "Common/ThreeHeadEchoFrame.h"
#include "Core/AutoBuffer.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "ORBA/Delay/TapeEchoHead.h"

// The three-head tape echo: the mono input passes a saturating preamp into
// three heads at fixed ratios of one time knob, each with its own feedback
// and the tape's wow; a head mode picks which are heard. Their sum, shaped by
// bass and treble shelves and placed by a balance, is added to the untouched
// input. The meter reads the level entering the heads.
class FxDelayEchoTape : public ThreeHeadEchoFrame
{
public:
    enum Parameter
    {
        InputLevel,
        Balance,
        WowAndFlutter,
        HeadMode,
        Bass,
        Treble,
        OutputLevel,
        Sync, // above 0.5: milliseconds, else note values
        Head1Time,
        Head2Time,
        Head3Time,
        Feedback,
        EchoLevel,
        Time,
        Count
    };
    // Every head's line, at every rate.
    static constexpr int kHeadLineSamples = 864960;

    FxDelayEchoTape();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // Silences every head and lets its delay glide up from 0 again.
    void reset() override;
    void onBpmChanged() override;

    // Views for tests.
    float headTarget(int head) const { return heads[head].targetDelay(); }
    float headDelay(int head) const { return heads[head].currentDelay(); }
    float headFeedback(int head) const { return heads[head].feedback; }
    int lineLength() const { return heads[0].length(); }
    int headMode() const { return mode; }
    DelayJitter wowRange() const { return wow; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;

private:
    void applyTimes();

    float inputGain = 1.0f;
    float outputGain = 1.0f;
    float echoLevel = 0.0f;
    float leftFactor = 1.0f;
    float rightFactor = 1.0f;
    int mode = threehead::kLastMode;
    DelayJitter wow{8.82f, 22.05f};
    AutoBuffer work;
    FiltOnePole inputHighPass;
    TapeSaturation preamp;
    FiltBiquad bass;
    FiltBiquad treble;
    TapeEchoHead heads[kHeads];
};
