#pragma once

#include "Core/AutoBuffer.h"
#include "Core/BlockChunk.h"
#include "Core/DesignHandover.h"
#include "Core/LibCommon.h"
#include "Core/RealtimeHandover.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "ampLib/CabIIRVoicings.h"
#include "ampLib/MicSim.h"


// The cabinet stage of the first-generation cabinet blocks ("mivo.cab" and
// "mivo.CabAMCombine"): a cabinet chosen by code (a stored response, played
// by the owner, or one of the filter voicings), a microphone, a level, a
// blend with a darker copy and two peaks that follow the microphone's place.
class LegacyCabStage
{
public:
    // What a cabinet code selects.
    struct CodeChoice
    {
        bool known;    // one of the codes 0, 0.001 .. 0.029
        int cabSimRow; // main-collection row to play (0: none)
    };

    LegacyCabStage();

    // Message thread. Parameter 0: codes 0-0.029 compared exactly; an unknown
    // value keeps mode and wet gain and asks for row 0.
    CodeChoice selectCode(float x);
    // What selectCode(x) answers, changing nothing.
    static CodeChoice choiceOf(float x);
    // Parameter 1: 0 the SM57, anything else the C 414B.
    void setMicrophone(float x);
    // Parameter 2: -15 to +15 dB.
    void setLevel(float x);
    // Parameters 3 and 4: the microphone across the speaker.
    void setPosition(float x, float y);
    // Parameter 5: 0 all direct sound, 1 a quarter direct and three quarters dark.
    void setBlend(float x);
    // Re-designs the fixed filters and the microphone for the running rate;
    // the owner then re-applies its parameters.
    void onSampleRateChanged();

    float positionGainHigh() const { return gainHigh; } // GA, dB at 6 kHz
    float positionGainLow() const { return gainLow; }   // GB, dB at 110 Hz
    float wetGain() const { return wet; }
    bool impulseMode() const { return mode; }
    const MicSim& microphone() const { return mic; }

    // Audio thread: every filter history back to 0; glides and designs stay.
    void reset();
    // Audio thread: one smoothing step of level and blend per block.
    float advanceLevel() { return levelSmoother.processSmooth(levelTarget); }
    float advanceMix() { return mixSmoother.processSmooth(mixTarget); }

    // Audio thread: the stage from cabinet to position peaks, n at most kMaxChunkSamples. In impulse
    // mode `impulseCabinet(in, out, n)` plays the cabinet; in voicing mode
    // the voicing runs. in and out may be the same buffer.
    template <typename ImpulseCabinet>
    void process(const float* in, float* out, int n, float level, float mix, ImpulseCabinet&& impulseCabinet)
    {
        loadDesign();
        if (mode)
            impulseCabinet(in, out, n);
        else
            runVoicing(in, out, n);
        finish(out, n, level, mix);
    }

private:
    struct Design
    {
        VoicingCoeffs voicing{};
        BiquadCoeffs dark;
        PeakShape high, low; // corners of the two position peaks
        unsigned generation = 0;
    };
    // A peak whose gain glides 1 % of the way to its target per block.
    struct GlidingPeak
    {
        PeakShape shape;
        float gainDb = 0.0f;
        FiltBiquad filter;
        void step(float targetDb);
    };
    // The code 0..29 a value names exactly, -1 for none.
    static int codeOf(float x);
    void loadDesign();
    void runVoicing(const float* in, float* out, int n);
    void finish(float* out, int n, float level, float mix);

    // Message thread.
    int voicingType = -1;
    MicSim mic;
    RealtimeHandover<Design> design;
    // Set under the engine lock, which the owner's process() runs under too.
    bool mode = true; // true: stored response, false: filter voicing
    float wet = 1.0f;
    float levelTarget = 1.0f;
    float mixTarget = 1.0f;
    float gainHigh = 12.0f, gainLow = 3.0f;
    // Audio thread only.
    FiltOnePole levelSmoother, mixSmoother;
    FiltBiquad voicing[kCabIIRSectionCount];
    FiltBiquad darkShelf;
    GlidingPeak peakHigh, peakLow;
    AutoBuffer dark;
    AppliedDesign applied;
};
