#pragma once

#include "Common/GlidingDelayLine.h"
#include "Common/TapeSaturation.h"
#include "Common/ThreeHeadEcho.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Dynamics/WindowedPeakMeter.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "ORBA/Delay/TapeEchoHead.h"
#include "Tempo/DelayBPM.h"

// The three-head tape echo: the mono input passes a saturating preamp into
// three heads at fixed ratios of one time knob, each with its own feedback
// and the tape's wow; a head mode picks which are heard. Their sum, shaped by
// bass and treble shelves and placed by a balance, is added to the untouched
// input. The input level is published as realtime data 0.
class FxDelayEchoTape : public FxBase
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
    static constexpr int kHeads = threehead::kHeads;
    static constexpr int kMeterId = 0;
    // Every head's line, at every rate.
    static constexpr int kHeadLineSamples = 864960;

    FxDelayEchoTape();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    std::wstring getParameterText(int index, float value) override;
    using FxBase::getParameterText;
    // Silences every head and lets its delay glide up from 0 again.
    void reset() override;
    void onBpmChanged() override;
    // Id 0: the input level of the last 50 ms in dB, -20..+3, one float.
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;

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
    std::wstring customText(int index, float value) override;

private:
    bool freeTime() const { return value(Sync) > 0.5f; }
    void applyTimes();
    std::wstring headTimeText(int head, float x);

    float inputGain = 1.0f;
    float outputGain = 1.0f;
    float echoLevel = 0.0f;
    float leftFactor = 1.0f;
    float rightFactor = 1.0f;
    int mode = threehead::kLastMode;
    float notes[kHeads] = {};
    DelayBPM divisions;
    DelayJitter wow{8.82f, 22.05f};
    AutoBuffer work;
    FiltOnePole inputHighPass;
    TapeSaturation preamp;
    FiltBiquad bass;
    FiltBiquad treble;
    TapeEchoHead heads[kHeads];
    WindowedPeakMeter meter{0.0f, 1.0f, 0.0f};
};
