#pragma once

#include "Common/Reverb/Freeverb/EarlyReflectionNetwork.h"
#include "Common/Reverb/Freeverb/PedalReverbVoice.h"
#include "Common/Reverb/Freeverb/revmodel.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "ORBA/Reverb/Freeverb/AmbientModulatedDelay.h"
#include "ORBA/Reverb/Freeverb/AmbientPhaser.h"
#include "Pitch/CrystalDelayCore.h"
#include "Pitch/PvPitchShiftUp.h"
#include "Pitch/PvSmoothAttack.h"

// The second-generation ambient reverb, one channel an instance: early
// reflections and the comb and all-pass room in five types ("Plate",
// "PlateMod", "Shimmer", "Shine", "Pherb"). The shimmer types feed the room's
// output, an octave up, back into its input one block later; the others add a
// modulated delay or a phaser. The dry input is added back at unity.
//
// Whole host blocks run at once (not in pieces): the pitch shifter restarts on
// every change of block length, and the shimmer loop is one block long.
class fxAmbientReverb : public FxBase
{
public:
    enum Parameter
    {
        Mix = 0,
        Tone = 1,
        Size = 2,
        Type = 3,
        Count = 4
    };
    enum TypeIndex
    {
        Plate = 0,
        PlateMod = 1,
        Shimmer = 2,
        Shine = 3,
        Pherb = 4
    };
    static const PedalReverbRow kTypeRows[5];

    fxAmbientReverb();

    TypeAndValueList getParameterTypeAndValueList(int index) override;
    void process(float** inputs, float** outputs, int samples) override;
    using FxBase::process;
    // Silences the reflections, the room's tail and the phaser; the shimmer
    // loop, the modulated delay and the pitch tools carry on.
    void reset() override;

    int typeIndex() const { return givenType; }
    bool runsShimmer() const { return givenType == Shimmer || givenType == Shine; }
    bool runsModulatedDelay() const { return givenType == PlateMod || givenType == Shine; }
    bool runsPhaser() const { return givenType == Pherb; }
    float roomSizeGiven() const { return roomGiven; }
    float shimmerGain() const { return shimmerShare; }
    const CrystalDelayCore& sliceDelay() const { return crystal; }
    const AmbientModulatedDelay& modulatedDelay() const { return chorus; }
    const revmodel& room() const { return core; }
    float earlyGain() const { return earlyShare; }
    float reverbGain() const { return reverbShare; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    // Room for blocks of n samples in every stage, made whether or not the
    // block then runs (a power fade may pass it by), so that a length the
    // host has used before never allocates.
    void reserveBlock(int n);
    void runBlock(const float* x, float* y, int n);
    void runRoom(float* in, float* out, int n);
    // Takes the pre-emphasised dry input in `loop`.
    void runShimmerLoop(float* y, int n);

    FiltBiquad outputShelf, earlyShelf, lowPass;
    EarlyReflectionNetwork early;
    AutoBuffer earlySignal, dry, shimmer, loop;
    int lastBlockLength = 0;
    float mix = 0.0f;
    revmodel core;
    float size = 0.0f;
    float roomLow = 0.0f, roomHigh = 0.0f, roomGiven = 0.0f;
    float earlyShare = 0.0f, reverbShare = 0.0f;
    int givenType = 0;
    AmbientModulatedDelay chorus;
    AmbientPhaser phaser;
    PvPitchShiftUp octaveUp;
    float shimmerShare = 0.0f;
    FiltBiquad shimmerLowPass, shimmerHighPass, preEmphasis;
    PvSmoothAttack smoother;
    CrystalDelayCore crystal;
    int recoveriesSeen = 0;
};
