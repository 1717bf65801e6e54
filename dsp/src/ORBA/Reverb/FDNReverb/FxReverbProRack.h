#pragma once

#include "Core/FxBase.h"
#include "Delay/DelayLine.h"
#include "Dynamics/WindowedPeakMeter.h"
#include "Filters/FiltBiquad.h"
#include "ORBA/Reverb/FDNReverb/FDNReverb.h"
#include "ORBA/Reverb/FDNReverb/RackReverbPresets.h"

// The second-generation rack reverb: one feedback-delay-network core a
// channel, loaded from eight presets, with knobs that move chosen core
// parameters within the preset's ranges, an input low shelf, two tone
// shelves, the right channel 2 ms late, mid/side width, balance, dry/wet mix
// and an output level meter (realtime id 0).
class FxReverbProRack : public FxBase
{
public:
    enum Parameter
    {
        Preset = 0,
        InputLowCut = 1,
        PreDelay = 2,
        EarlyLevel = 3,
        EarlyBoostHz = 4,
        InputLevel = 5,
        DecayLow = 6,
        DecayHigh = 7,
        Width = 8,
        Balance = 9,
        Tone1Hz = 10,
        Tone1Gain = 11,
        Tone2Hz = 12,
        Tone2Gain = 13,
        Mix = 14,
        Count = 15
    };
    static constexpr int kMeterId = 0;
    static constexpr int kOffsetLineLength = 44100;

    FxReverbProRack();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override { return dataId == kMeterId ? static_cast<int>(sizeof(float)) : 0; }
    // Clears both cores' lines and restores their settings; offset line,
    // meter and filter memories carry on.
    void reset() override;

    const FDNReverb& core(int channel) const { return cores[channel]; }
    float leftGain() const { return gainLeft; }
    float rightGain() const { return gainRight; }
    float sideGain() const { return gainSide; }
    float midGain() const { return gainMid; }
    int rightOffset() const { return offset; }
    // The level the meter reports, in dB within -20..3.
    float meterDb() const;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    void loadPreset(int preset);
    void setCores(int coreIndex, float value);
    void runPiece(float* const* in, float* const* out, int channels, int n);
    void offsetRight(float* r, int n);

    FDNReverb cores[2];
    float work[2][kMaxChunkSamples] = {};
    float mix = 0.0f, gainSide = 1.0f, gainMid = 1.0f, gainLeft = 1.0f, gainRight = 1.0f;
    FiltBiquad inputShelves[2], toneShelves[2][2]; // [channel][first, second]
    rackreverb::Range inputRange{}, decayLowRange{}, decayHighRange{};
    WindowedPeakMeter meter{0.0f, 1.0f, 0.0f};
    RingDelayLine offsetLine = RingDelayLine::ofLength(kOffsetLineLength);
    int offset = 0;
    bool restoringKnobs = false;
    float keptKnobs[Count] = {};
    int recoveriesSeen = 0;
};
