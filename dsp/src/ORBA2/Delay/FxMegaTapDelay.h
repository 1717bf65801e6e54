#pragma once

#include "Common/GlidingDelayLine.h"
#include "Core/FxBase.h"
#include "Dynamics/PeakDetector.h"
#include "ORBA2/Delay/MegaTapPatterns.h"
#include "Tempo/DelayBPM.h"

// The multi-tap delay: up to forty taps read one line per channel, without
// feedback. A total time spans them; a time, a level and a pan pattern place,
// weight and spread them. Each tap carries both channels' echoes; the dry
// signal passes at unity. The output level of each side is metered.
class FxMegaTapDelay : public FxBase
{
public:
    enum Parameter
    {
        EchoLevel,
        FreeTime,
        TotalTime,
        TapCount,
        TimePattern,
        TimeAmount,
        LevelPattern,
        LevelAmount,
        PanPattern,
        PanAmount,
        Count
    };
    // Realtime data: the output level of each side in dB.
    enum Meter
    {
        LeftMeter = 0,
        RightMeter = 1
    };

    FxMegaTapDelay();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    // Silences both lines; the taps and the write positions stay.
    void reset() override;
    void onBpmChanged() override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;

    // Views for tests.
    int tapCount() const { return taps; }
    float totalTimeMs() const { return totalMs; }
    float tapMs(int k) const { return timeMs[k]; }
    float tapDelay(int k) const { return delay[k]; }
    float tapLevel(int k) const { return level[k]; }
    float tapPan(int k) const { return pan[k]; }
    int lineLength() const { return sides[0].line.length(); }

    static constexpr int kLineSamples = 264600; // 6 s at 44100 Hz, at every rate

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    struct Side
    {
        GlidingDelayLine line{GlidingDelayLine::Glide{1.0, 0.0f, false}};
        PeakDetector meter;
        float taps[megatap::kMostTaps] = {};
    };

    bool freeTime() const { return value(FreeTime) > 0.5f; }
    void applyTotalTime();
    void applyTimePattern();
    void applyLevelPattern();
    void applyPanPattern();
    float meterDb(const Side& side) const;
    // Writes x, then fills side.taps with the echoes of every tap.
    void readTaps(Side& side, float x);

    Side sides[2];
    DelayBPM notes;
    int taps = 1;
    float totalMs = 0.0f;
    float position[megatap::kMostTaps] = {};
    float timeMs[megatap::kMostTaps] = {};
    float delay[megatap::kMostTaps] = {};
    float level[megatap::kMostTaps] = {};
    float pan[megatap::kMostTaps] = {};
    float echo = 0.0f;
};
