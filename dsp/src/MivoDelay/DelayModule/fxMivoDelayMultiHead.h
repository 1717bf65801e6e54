#pragma once

#include "Common/Delay/MivoDelayDelayBPM.h"
#include "Common/GlidingDelayLine.h"
#include "Common/TapeSaturation.h"
#include "Core/AutoBuffer.h"
#include "Core/ClearStates.h"
#include "Core/FxBase.h"
#include "Core/Glide.h"
#include "Delay/DelayLine.h"
#include "Dynamics/WindowedPeakMeter.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "MivoDelay/DelayModule/PedalDelayFrame.h"

#include <cmath>

// The delay pedal's three-head tape echo. The input, summed to mono, passes a
// high-pass and the tape curve into three heads, each its own line with its
// own feedback, darkening low-pass and wow; switches pick the heads heard.
// The echo sum is levelled, shaped by two shelves, placed by a balance and
// added to the untouched dry input. Realtime id 0: the input level in dB.
class fxMivoDelayMultiHead : public FxBase
{
public:
    enum Parameter
    {
        InputLevel,
        Head1Time,
        Head2Time,
        Head3Time,
        Head1Switch,
        Head2Switch,
        Head3Switch,
        Time,
        Feedback,
        EchoLevel,
        TimeMode,
        Bass,
        Treble,
        HighCut,
        WowAndFlutter,
        EchoBalance,
        OutputLevel,
        Count
    };
    // The pedal's time modes, as its other engines read them.
    using Mode = PedalDelayFrame::Mode;
    static constexpr int kHeads = 3;
    static constexpr int kMeterId = 0;

    // One tape head: its delay glides toward the target plus the block's
    // jitter (1000 samples' time constant); the write takes the input plus the
    // fed-back last output, and the interpolated read passes the head's
    // low-pass, so each repeat darkens again. Same length at every rate.
    class TapeDelayLine
    {
    public:
        static constexpr int kLength = 207269;

        TapeDelayLine() { line.prepare(kLength); }

        float tick(float x)
        {
            delay = gliderule::InFloat::next(delay, target + jitter, 0.001f);
            if (std::fabs(target - delay) < 1e-5f)
                delay = target;
            line.write(x + feedback * last);
            last = line.read(delay);
            lowPass.LPF_Process(&last, &last, 1);
            return last;
        }
        // Silence on the tape, write position, delay and last output back to 0.
        void restart();
        // A low-pass state that a non-finite sample broke starts again.
        void clearBrokenStates() { ::clearBrokenStates(lowPass); }
        float currentDelay() const { return delay; }
        float longestTarget() const { return line.longestDelay(); }

        float target = 0.0f;
        float jitter = 0.0f;
        float feedback = 0.0f;
        FiltOnePole lowPass;

    private:
        PedalDelayLine line;
        float delay = 0.0f;
        float last = 0.0f;
    };

    fxMivoDelayMultiHead();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // Silences the heads; their delays glide up again from 0.
    void reset() override;
    // Note-mode heads follow the new tempo.
    void onBpmChanged() override;
    // Id 0: the input level of the last 50 ms in dB, -20..+3, one float.
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;

    // Views for tests.
    float headTarget(int head) const { return heads[head].target; }
    float headDelay(int head) const { return heads[head].currentDelay(); }
    float headFeedback(int head) const { return heads[head].feedback; }
    float headCorner() const { return cornerHz; }
    float headPole() const { return -heads[0].lowPass.getA1(); }
    int lineLength() const { return TapeDelayLine::kLength; }
    Mode mode() const { return timeMode; }
    DelayJitter jitterRange() const { return jitter; }
    float leftFactor() const { return left; }
    float rightFactor() const { return right; }
    float inputGain() const { return input; }
    float outputGain() const { return output; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    void applyTimes();
    bool heard(int head) const { return value(Head1Switch + head) > 0.5f; }

    float input = 1.0f;
    float output = 1.0f;
    float echoLevel = 0.0f;
    float left = 1.0f;
    float right = 1.0f;
    Mode timeMode = Mode::Time;
    int rows[kHeads] = {};
    float cornerHz = 0.0f;
    MivoDelayDelayBPM notes;
    DelayJitter jitter{8.82f, 22.05f};
    AutoBuffer work;
    FiltOnePole inputHighPass;
    TapeSaturation saturation;
    FiltBiquad bass;
    FiltBiquad treble;
    TapeDelayLine heads[kHeads];
    WindowedPeakMeter meter{0.0f, 1.0f, 0.0f};
};
