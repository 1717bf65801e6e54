#pragma once

#include "Core/FxBase.h"
#include "Dynamics/WindowedPeakMeter.h"
#include "Filters/FiltBiquad.h"
#include "ORBA/Reverb/SpringReverb/springrevb.h"

// Two independently voiced spring tanks, A on the left channel and B on the
// right, each followed by a low cut, with a link that mirrors one spring's
// knobs onto the other and an output meter per tank (realtime ids 0 and 1).
// Tank B's tail takes the other side's tunings; both tails keep the tuning
// they were built with (44100 Hz) whatever the rate.
class fxRCM2RDualSpring : public FxBase
{
public:
    enum Parameter
    {
        AmountA = 0,
        ToneA = 1,
        LowCutA = 2,
        SpringsA = 3,
        DelayA = 4,
        RoomA = 5,
        Link = 6,
        AmountB = 7,
        ToneB = 8,
        LowCutB = 9,
        SpringsB = 10,
        DelayB = 11,
        RoomB = 12,
        Count = 13
    };
    static constexpr int kKnobsPerSpring = 6;
    static constexpr int kMeterA = 0;
    static constexpr int kMeterB = 1;

    fxRCM2RDualSpring();

    void setParameter(int index, float value) override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;
    // Empties both tanks' lines and tails.
    void reset() override;

    const springrevb& tank(int k) const { return tanks[k]; }
    // The unclamped meter readings in dB.
    float levelDb(int k) const { return meters[k].readingDb(); }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    void applySpringKnob(int spring, int knob, float x);
    void meter(float* const* out, int channels, int n);

    springrevb tanks[2];
    FiltBiquad lowCuts[2];
    float linkValue = 0.0f;
    bool linkGuard = false;
    WindowedPeakMeter meters[2] = {{1e-5f, 0.4f, 0.0f}, {1e-5f, 0.4f, 0.0f}};
};
