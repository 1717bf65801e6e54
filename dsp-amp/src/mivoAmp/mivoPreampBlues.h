#pragma once

#include "Filters/FiltBiquad.h"
#include "mivoAmp/PreampFrame.h"

// "mivo.bluespreamp": a two-stage voicing with a switchable bright boost,
// a coupling capacitor that voices the signal between the two triodes, low
// and high peaks after the core, and a fixed boost pair behind a switch.
class mivoPreampBlues : public PreampFrame
{
public:
    // Parameter indices, in table order.
    enum Parameter
    {
        Gain,
        TubeA,
        TubeB,
        Bias,
        Coupling,
        BrightMode,
        BrightAmount,
        Stages,
        Level,
        LowPeak,
        HighPeak,
        BoostFilters,
        Count
    };

    mivoPreampBlues();
    ~mivoPreampBlues() override = default;

    void reset() override;
    void prepareForRate() override;
    bool pairsChannels() const override { return true; }

    // Index of the coupling capacitor in use (0 "500pf" .. 3 "0.1uf").
    int couplingCapacitor() const { return coupling; }
    float brightShelfDb() const { return brightDb; }

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    void processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    FiltBiquad brightShelf, couplingLow, couplingHigh, lowPeak, highPeak, boostPeak, boostShelf;
    int coupling = 0;
    float brightDb = 0.0f;
    bool boostOn = false;
};
