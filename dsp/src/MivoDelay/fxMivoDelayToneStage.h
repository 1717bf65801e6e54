#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Dynamics/WindowedPeakMeter.h"
#include "MivoDelay/EchoDucker.h"
#include "MivoDelay/ReverbCore.h"
#include "MivoDelay/ToneStageModulator.h"
#include "MivoDelay/ToneStageWidth.h"

// The stage that finishes the delay pedal's echoes: it ducks them while the
// key is loud, may modulate them (chorus, flanger, phaser or tremolo, with a
// width control in stereo), mixes them with the dry signal and adds reverb.
//
// Its inputs are the dry and echo pair an engine writes with its wet output
// on; the layout follows the pointers passed (never past iChannels):
// - 4 or more: dry L, echoes L, dry R, echoes R; keys 0 and 1; stereo result
//   on outputs 0 and 1 (outputs 2 and 3 carry inputs 2 and 3, as in place);
// - 2 or 3: dry at 0, echoes at 1, key 0; the mono result on outputs 0 and 1;
// - 1: the input is the echo, the dry silent, key 0.
// The ducked echo is written back into its input. A missing side chain is a
// silent key. Realtime ids 0 and 1: the echo levels in dB (left, right).
class fxMivoDelayToneStage : public FxBase
{
public:
    enum Parameter
    {
        DuckerThreshold,
        DuckerRange,
        DuckerRelease,
        DuckerAttack,
        ModulationSwitch,
        ModulationType,
        StereoWidth,
        ModulationMix,
        ModulationRate,
        ModulationDepth,
        Waveform,
        ModulationInput,
        DuckerSwitch,
        ReverbSize,
        ReverbLevel,
        Count
    };
    static constexpr int kLeftMeterId = 0;
    static constexpr int kRightMeterId = 1;

    fxMivoDelayToneStage();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // A width outside 0..1 is neither applied nor stored.
    void setParameter(int index, float value) override;
    // Silences the modulation and width lines; the ducker, meters,
    // oscillators and the reverb carry on (unless a non-finite block broke them).
    void reset() override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;

    // Views for tests.
    const ToneStageModulation& modulation() const { return mod; }
    const EchoDuckerSettings& duckerSettings() const { return ducking; }
    float duckerGain(int channel) const { return channels[channel].ducker.gain; }
    const ToneStageOscillator& oscillator(int channel) const { return channels[channel].modulator.lfo(); }
    const ToneStageWidth& width() const { return widthStage; }
    const ReverbCore& reverbStage() const { return reverb; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    struct Channel
    {
        EchoDucker ducker;
        WindowedPeakMeter meter{0.0f, 1.0f, 0.0f};
        ToneStageModulator modulator;
        AutoBuffer work;
    };

    void applyType(float x);
    void applyDepth();
    // Ducks `echo` in place and writes the echo or its modulated path to the work buffer.
    void runChannel(Channel& ch, const float* dry, float* echo, const float* key, int n);
    // The output of one sample from its dry, (ducked) echo and work samples.
    float mixed(float d, float e, float work) const;

    Channel channels[2];
    EchoDuckerSettings ducking;
    ToneStageModulation mod;
    ToneStageWidth widthStage;
    ReverbCore reverb;
    bool duckerOn = false;
    bool modulationOn = false;
    bool wetOnly = true;
    bool reverbOn = false;
    float modulationMix = 0.0f;
    bool brokenReverb = false;
};
