#pragma once

#include "Core/FxBase.h"
#include "ORBA2/System/LevelCurve.h"

// An input gain stage that can find its own setting. Its gain comes from the
// input-level control through a five-segment level-to-gain curve. Armed, it
// starts high and lowers the level control whenever the amplified signal
// peaks above half of full scale, so the loudest peaks land at -6 dBFS: for a
// set time, or without end. Reports input and output peaks as realtime data.
class fxAutoGain : public FxBase
{
public:
    enum Parameter
    {
        Control = 0, // 0 off, 1 timed measurement, 2 endless levelling
        MeasuringTime = 1,
        Level = 2,
        Breakpoint1 = 3, // breakpoints: levels, normally descending
        Breakpoint2 = 4,
        Breakpoint3 = 5,
        Breakpoint4 = 6,
        GainAtTop = 7, // gains in dB: at level 1, at the four breakpoints, at level 0
        GainAt1 = 8,
        GainAt2 = 9,
        GainAt3 = 10,
        GainAt4 = 11,
        GainAtBottom = 12,
        Count = 13
    };
    // Realtime data ids: peaks of the last block in dB, -72..+6.
    enum Meter
    {
        InputLeft = 0,
        InputRight = 1,
        OutputLeft = 2,
        OutputRight = 3,
        MeterCount = 4
    };

    fxAutoGain();

    void setParameter(int index, float value) override;
    using FxBase::getParameterText;
    std::wstring getParameterText(int index, float value) override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    void process(float**, float**, int) override {}
    // Ends any measurement; the gains are kept.
    void reset() override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;

    bool isMeasuring() const { return measuring; }

protected:
    void prepareForRate() override { reset(); }
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    void arm(float control);
    // Lowers the level control so the block's loudest amplified peak would sit at half scale.
    void measure(const ProcessParam& param, int channels);
    float applyGain(const float* in, float* out, int n, float smoothing, float& inPeak, float& outPeak);

    LevelCurve curve;
    bool armed = false;
    bool measuring = false;
    bool continuous = false;
    bool muted = false;
    float peaks[MeterCount] = {0.0f, 0.0f, 0.0f, 0.0f};
    float largestGainedPeak = -10000.0f;
    float currentGain = 0.0f; // rises from silence: a new block fades in
    float targetGain = 1.0f;
    float gainDb = 0.0f;
    float measuringSeconds = 4.0f;
    long long samplesMeasured = 0;
};
