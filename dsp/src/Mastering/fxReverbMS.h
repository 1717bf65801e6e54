#pragma once

#include "Common/Reverb/Freeverb/EarlyReflectionNetwork.h"
#include "Common/Reverb/Freeverb/revmodel.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Core/Glide.h"
#include "Delay/DelayLine.h"
#include "Filters/FiltBiquad.h"

// The mastering reverb: a gliding pre-delay feeds a six-tap recirculating
// early-reflection line and the comb/all-pass tank, each with its own high
// shelf; the mix is band-limited and added to the dry signal. Dry and wet
// peaks are meter data.
class fxReverbMS : public FxBase
{
public:
    enum Parameter
    {
        PreDelay = 0,
        Damping,
        EarlyLevel,
        RoomSize,
        DryLevel,
        WetLevel,
        Stored6,
        WetOnly,
        RoomType,
        HighPassCorner,
        LowPassCorner,
        Stored11,
        DryMeter,
        WetMeter,
        Count
    };

    static constexpr int kEarlyLineLength = 2048;
    // Fixed in samples at every rate, in the order of the network's tap gains.
    static constexpr int kEarlyTapDelays[EarlyReflectionNetwork::kTaps] = {149, 517, 471, 142, 43, 104};
    static constexpr double kLongestPreDelaySeconds = 0.1;

    fxReverbMS();

    void reset() override;
    void powerOn(bool on) override;
    int realtimeDataSize(int dataId) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;

    int roomType() const { return type; }
    float tankDamping() const { return tank.getdamp(); }
    double preDelayTarget() const { return preDelaySamples.targetValue(); }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    void applyRoomType(int t);
    void applyRoomSize();
    void applyDamping();
    void runPreDelay(const float* in, float* out, int n);
    void runEarlyReflections(const float* in, float* out, int n);

    FiltBiquad tailShelf, earlyShelf, lowPass, highPass;
    EarlyReflectionNetwork earlyReflections;
    AutoBuffer earlySignal, dryCopy, delayedInput;
    revmodel tank;
    float earlyGain = 1.0f;
    float tailGain = 0.7f;
    float dryLevel = 0.5f;
    float wetLevel = 0.5f;
    bool wetOnly = false;
    int type = 2;
    float dryPeak = 0.0f;
    float wetPeak = 0.0f;
    DelayLine preDelayLine;
    // In double: a float glide stalls a few thousandths short of a long delay.
    BasicGlide<gliderule::AllDouble, gliderule::LandsWithinTenThousandth> preDelaySamples;
};
