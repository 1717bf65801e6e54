#pragma once

#include "AmpStages/PushPullPair.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Core/Glide.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Oversampling/FiltAliasing.h"
#include "Tables/GainKnob.h"
#include "Tables/KnobTable.h"
#include "Tables/Taper.h"
#include "mivoAmp/PowerampTables.h"

#include <string>

// What sets one power-amp voicing apart from the frame's defaults.
struct PowerampVoicing
{
    int taperType = 0; // master taper law
    // true: the topology, bias, peak and presence glides step once per 32
    // samples of the running count, whatever the block length; false: once per block.
    bool glidePerChunk = true;
    float outputGlide = 0.005f;         // share of the output-gain distance moved per sample
    float initialOutputGain = 0.4f;     // output gain of a new block
    bool driverFollowsOffset = true;    // false: the driver curve's pre-gain stays 1
    float fixedStageInputDb = 0.0f;     // dB always added into both stage curves
    const KnobRows* presence = nullptr; // presence knob table; none: no presence stage
};

// The frame of every power-amp voicing: input DC blocker, master taper and a
// tone stage, then at twice the rate a driver triode and a pair of power tubes
// in one of four topologies between the anti-alias filters, then the output
// DC blocker, a gliding output gain, the vintage shelf and the resonance and
// presence peaks.
class PowerampFrame : public FxBase
{
public:
    static constexpr int kOversampling = 2;
    static constexpr int kGlideChunk = 32;

    // Clears every filter history; the glides keep their place.
    void reset() override;

    // Read-only views for tests and diagnostics.
    PowerTopology topology() const { return currentTopology; }
    int driverRow() const { return driverTubeRow; }
    int powerTube() const { return powerTubeChoice; }
    float driverOffsetDb() const { return driverOffset; }
    float stageOffsetDb() const { return stageOffset; }
    float outputGain() const { return currentOutputGain; }
    float outputGainTarget() const { return topologyTargets().outputGain; }
    float biasTarget() const { return targetBias; }
    float currentBias() const { return bias; }
    float driverPreGain() const { return driverGain; }
    float stagePreGain() const { return stageGainIn; }
    float stagePostGain() const { return stageGainOut; }
    float resonanceTargetDb() const;
    float presenceTargetDb() const;
    bool vintageShelfOn() const { return vintage; }
    int masterTaperType() const { return taperType; }

protected:
    PowerampFrame(const ParameterRow* table, int count, const PowerampVoicing& voicing);

    // Rate-dependent parts shared by all voicings; the caller re-applies its parameters after.
    void setUpCore();

    void setTopology(PowerTopology t);
    // A power-tube choice 0..5; a negative one keeps the tube. The gains are
    // refreshed either way, as by every dB setter below.
    void selectPowerTube(int choice);
    // A driver-tube row 0..4; a negative one keeps the tube.
    void selectDriverTube(int row);
    void setBiasKnob(float x);
    void setMasterTaper(int type);
    void setMaster(float x);
    void setPresenceKnob(float x);
    void setVintageShelf(bool on) { vintage = on; }
    void setDepths(float resonanceDb, float presenceDb);
    // The resonance switch and depth knob: the depth lifts the resonance peak by
    // 6 dB (9 pushed) and the presence peak by 2 dB (6 pushed) at full travel.
    void setResonancePush(bool push);
    void setDepthKnob(float x) { setDepths(resonanceScale * x, presenceScale * x); }
    // dB into the driver curve, and into the stage curves from drive, level and balance.
    void setDriverLevel(float db);
    void setStageDrive(float db);
    void setStageLevel(float db);
    // The stage-balance knob: (1 - x) 9 - 6 dB into the stage curves,
    // postScale x + postOffset dB out of them.
    void setStageBalanceKnob(float x, float postScale, float postOffset);

    // Tone before the tubes; the frame's own is the presence knob (its glide
    // steps with the frame's other glides, not here).
    virtual void toneBeforeTubes(float* out, int n);
    // toneBeforeTubes of both channels (right: an instance of the same class)
    // in one pass; a variant that overrides toneBeforeTubes overrides this too.
    virtual void toneBeforeTubesPair(PowerampFrame& right, float* outL, float* outR, int n);
    // Tone after the peaks; none in the frame.
    virtual void toneAfterPeaks(float*, int) {}

    void processChannel(float* in, float* out, int samples) final;
    // Both channels' chains side by side (their glide steps each at their own
    // chunk starts); the voicing's tone hooks run once per channel.
    void processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR, int samples) final;
    bool pairsChannels() const final { return true; }

    GainKnob presenceKnob;
    FiltBiquad vintageShelf, resonancePeak, presencePeak;

private:
    const PowerTopologyTargets& topologyTargets() const { return powerTopology(currentTopology); }
    void computeGains();
    // One step of every stepped glide: topology offsets, bias, peaks, presence.
    // False when none moved: every glide rests, and further steps change nothing
    // until a setting does.
    bool glideStep();
    // The length of the next piece of a block with `remaining` samples left,
    // stepping the glides where a 32-sample chunk starts.
    int nextPiece(int remaining);
    // The chain over n samples at the settings of the moment.
    void runChain(float* in, float* out, int n);
    // runChain of this channel and `right`'s, the recursive stages side by side.
    void runChainPair(PowerampFrame& right, float* inL, float* inR, float* outL, float* outR, int n);
    // The output blocker with the output gain's glide, one sample at a time.
    struct OutputStage
    {
        FiltOnePole::DcBlockerRun blocker;
        float gain, target, glide;
        bool resting; // the glide has come to rest: every sample is scaled alike
        float step(float x)
        {
            if (!resting)
                gain = gliderule::InFloat::next(gain, target, glide);
            return blocker.step(x) * gain;
        }
    };
    // Both channels' output stages as one step of a pass.
    struct OutputStagePair
    {
        OutputStage left, right;
        void step(float l, float r, float& outL, float& outR)
        {
            outL = left.step(l);
            outR = right.step(r);
        }
    };
    OutputStage outputStage() const;
    void endOutputStage(const OutputStage& stage);
    // The peak cascade: the vintage shelf (when on), resonance, presence.
    struct Peaks
    {
        FiltBiquad* sections[3];
    };
    Peaks peaks() { return {{vintage ? &vintageShelf : nullptr, &resonancePeak, &presencePeak}}; }

    PowerampVoicing voicing;
    AudioNonLinearCurve driver;
    PushPullPair stages;
    AutoBuffer oversampled;
    FiltAliasing upFilter, downFilter;
    Taper master;
    FiltOnePole dcIn, dcOversampled, dcOut;

    // Samples of the running 32-sample glide chunk already played, so that a
    // chunk split across blocks steps once, where it starts.
    int chunkPosition = 0;
    PowerTopology currentTopology = PowerTopology::SingleEnded;
    int driverTubeRow = 0;
    int powerTubeChoice = 0;
    int taperType = 0;
    float driverLevel = 0.0f, stageDrive = 0.0f, stageLevel = 0.0f;
    float stagePreOffset = 0.0f, stagePostOffset = 0.0f;
    float driverOffset = 0.0f, stageOffset = 0.0f;
    float currentOutputGain = 0.0f;
    float targetBias = 0.1f, bias = 0.0f;
    float resonanceDepth = 0.0f, presenceDepth = 0.0f;
    float resonanceScale = 6.0f, presenceScale = 2.0f;
    bool vintage = false;
    float driverGain = 1.0f, stageGainIn = 1.0f, stageGainOut = 1.0f;
};
