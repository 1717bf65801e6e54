#pragma once

#include "Core/DesignHandover.h"
#include "Core/LibCommon.h"
#include "Core/RealtimeHandover.h"
#include "Filters/BiquadDesign.h"
#include "Filters/FiltBiquad.h"

// Names of the microphone types of the two-microphone cabinets.
struct MicModule
{
    static constexpr int kTypeCount = 5;
    static constexpr const wchar_t* kNames[kTypeCount] = {L"Bypass", L"SM57", L"MD421", L"R121", L"C414B"};
};

// Gains in dB of the filters that follow the microphone's place in front of
// the speaker: pure functions of the position, for the engine and its tests.
struct MicPlacementGains
{
    float proximityDb; // 135 Hz peak: the proximity effect close up
    float distanceDb;  // 1500 Hz low shelf: treble loss further away
    float k[5];        // position sections P1-P5 (see designPlacement)
};
MicPlacementGains micPlacementGains(float x, float y, float d);

// The microphone of the two-microphone cabinet blocks: a voicing per type
// relative to the dynamic microphone the responses were taken with, plus the
// position (x, y across the speaker, distance d) filters.
class mivoAmp2MicSim : public LibCommon
{
public:
    mivoAmp2MicSim();

    // 0 "Bypass" and 1 "SM57" leave the signal as it is; 2-4 voice it. A type
    // above 4 is only stored (the previous voicing stays).
    void setType(unsigned t);
    // 0, 1 or 2: designs the axis section (not in the signal path); stored.
    void setAxis(unsigned a);
    // x, y and d from 0 to 1 (values outside are held at the ends).
    void setPosition(float x, float y, float d);
    const wchar_t* getName() const;
    unsigned getType() const { return type; }
    void onSampleRateChanged() override;

    // Audio thread. in and out may be the same buffer.
    void process(const float* in, float* out, int n);
    // Audio thread: a.process(inA, outA, n) and b.process(inB, outB, n) with
    // their filters side by side, the same samples to the bit. Each side may
    // run in place; inA may equal inB if neither output is that buffer.
    static void processPair(mivoAmp2MicSim& a, mivoAmp2MicSim& b, const float* inA, const float* inB, float* outA,
                            float* outB, int n);
    // Audio thread: the filter histories back to 0.
    void reset()
    {
        for (FiltBiquad& f : voicing)
            f.reset();
        for (FiltBiquad& f : placement)
            f.reset();
    }

private:
    static constexpr int kVoicingSections = 4;
    static constexpr int kPlacementSections = 7; // P1-P5, distance, proximity
    static constexpr int kChainSections = kVoicingSections + kPlacementSections;
    struct Chain
    {
        FiltBiquad* sections[kChainSections];
        int count;
        float gain;
    };
    // Audio thread: takes up the newest design; its sections in signal order.
    Chain currentChain();
    struct Design
    {
        BiquadCoeffs voicing[kVoicingSections];
        int voicingCount = 0;
        BiquadCoeffs placement[kPlacementSections];
        float gain = 1.0f;
        unsigned generation = 0;
    };

    unsigned type = 1;
    unsigned axis = 0;
    float posX = 0.5f, posY = 0.0f, posD = 0.0f;
    BiquadCoeffs axisSection;
    RealtimeHandover<Design> design;
    // Audio thread only.
    FiltBiquad voicing[kVoicingSections];
    FiltBiquad placement[kPlacementSections];
    // Which placement sections hold pass-through coefficients (0 dB): left
    // out of the cascade while their history is silent, which changes no
    // sample (the distance shelf close up, the proximity peak further away,
    // all five position sections at the centre).
    bool placementPasses[kPlacementSections] = {};
    AppliedDesign applied;
};
