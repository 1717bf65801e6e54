#pragma once

#include "Common/CompressorFrame.h"
#include "Common/Distortion/BoosterCurveStage.h"
#include "Dynamics/HardKneeCompressor.h"
#include "Dynamics/WindowedPeakMeter.h"
#include "Filters/FiltBiquad.h"

#include <string>

// The acoustic-pickup preamp: pad and polarity, a presence shelf, the booster
// stage as a mild saturator, a three-way low cut, three equaliser bands, a
// one-knob compressor with the output volume, and a peak meter (realtime id 0).
class FxAcousticPreamp : public CompressorFrame
{
public:
    enum Knob
    {
        Bass,
        Middle,
        Treble,
        Pad,
        Phase,
        Volume,
        Gain,
        Compression,
        Presence,
        LowCut,
        StoredOnly,
        KnobCount
    };

    FxAcousticPreamp();

    // The block form runs channel 0; the pointer form does nothing.
    void process(const ProcessParam& param) override;
    void process(float**, float**, int) override {}
    // Clears only the states a non-finite sample has broken.
    void reset() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    float inputGain() const { return pad * polarity; }
    const FiltBiquad& lowCutSection() const { return sections[LowCutSection]; }
    const HardKneeCompressor& compressor() const { return loop; }
    const BoosterCurveStage& saturator() const { return stage; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;
    std::wstring customText(int index, float value) override;
    float meterReading(int dataId) override;

private:
    enum Section
    {
        PresenceShelf,
        LowCutSection,
        BassShelf,
        MiddlePeak,
        TrebleShelf,
        SectionCount
    };

    float pad = 1.0f, polarity = 1.0f;
    FiltBiquad sections[SectionCount];
    BoosterCurveStage stage;
    HardKneeCompressor loop;
    WindowedPeakMeter meter{0.0f, 1.0f, 0.0f};
};

// The low cut's three settings by knob value (compared in double): 0 "Low-cut"
// (200 Hz, Q 0.7), 1 "Low-mid-cut" (200 Hz, Q 2) above 0.33, 2 "Flat" (20 Hz) above 0.66.
int acousticLowCutSetting(float knob);
