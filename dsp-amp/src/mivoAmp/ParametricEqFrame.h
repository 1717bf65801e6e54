#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"

// The parametric equaliser of the amplifier blocks ("mivo.eq", "mivo.eq5"):
// a low shelf, peaks and a high shelf, each switched on by its own enable,
// then a wet/dry mix and an output level. Band parameters are physical units
// (gain in dB, frequency in Hz, Q), stored and returned as given.
//
// Parameters: 0 mix, 1 level, then four per band k: 2 + 4k gain,
// 3 + 4k frequency, 4 + 4k Q (shelf q for the shelves), 5 + 4k enable.
struct ParametricEqVariant
{
    int bands;
    float levelRangeDb;  // the level knob spans -range/2 .. +range/2 dB
    float highestHz;     // band frequencies above are used as this (0: no limit)
    float highestShelfQ; // shelf q above is used as this (0: no limit)
};

class ParametricEqFrame : public FxBase
{
public:
    static constexpr int kMaxBands = 8;
    static constexpr int kFirstBandParameter = 2;
    static constexpr int kParametersPerBand = 4;
    enum BandParameter
    {
        Gain,
        Frequency,
        Q,
        Enable,
    };
    enum Parameter
    {
        Mix,
        Level,
    };

    explicit ParametricEqFrame(const ParametricEqVariant& variant);

    static constexpr int bandParameter(int band, BandParameter p)
    {
        return kFirstBandParameter + band * kParametersPerBand + p;
    }

    // The design a band runs with, for tests: frequency and Q after the limits.
    float designFrequency(int band) const;
    float designQ(int band) const;
    float levelGain() const { return level; }
    BiquadCoeffs bandCoeffs(int band) const { return filters[band].coeffs(); }

    void reset() override;

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    void designBand(int band);
    bool isShelf(int band) const { return band == 0 || band == variant.bands - 1; }

    const ParametricEqVariant& variant;
    FiltBiquad filters[kMaxBands];
    bool bandOn[kMaxBands] = {};
    AutoBuffer dry;
    float mix = 1.0f;
    float level = 1.0f;
};
