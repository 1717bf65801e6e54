#pragma once

#include "MivoDistortion/DesignerEqFrame.h"

// The designer's fully parametric equaliser: eight bands (a high-pass, six
// peaks, a low-pass), each with its gain, frequency and Q stored as physical
// values and its own enable, which switches the band on only at exactly 1.
class fxMivoDistGEQ : public DesignerEqFrame
{
public:
    static constexpr int kBands = 8;
    enum Parameter
    {
        Mix,
        Level,
        FirstBand,
        Count = FirstBand + 4 * kBands
    };
    enum BandKnob
    {
        BandGain,
        BandFrequency,
        BandQ,
        BandEnable,
        KnobsPerBand
    };
    static constexpr int knobOf(int band, BandKnob k) { return FirstBand + KnobsPerBand * band + k; }

    // Far beyond any musical band: keeps a stray document value from overflowing the chain.
    static constexpr float kHighestGainDb = 30.0f;
    static constexpr float kLowestQ = 0.1f;
    static constexpr float kHighestQ = 100.0f;

    fxMivoDistGEQ();

    bool bandEnabled(int band) const { return enable[band] == 1.0f; }

protected:
    void applyParameter(int index, float value) override;

private:
    void designBand(int band);

    float enable[kBands] = {};
};
