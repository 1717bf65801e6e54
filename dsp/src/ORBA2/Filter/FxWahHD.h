#pragma once

#include "Common/Modulation/WahSection.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "ORBA2/Filter/WahHDSweep.h"

// Multi-mode wah: one resonant section (low-pass, band-pass or peaking)
// sweeps between the ends of one of six voicings, moved by the pedal knob, a
// built-in oscillator or an envelope follower. Around it sit a boost through
// a tube curve, low and high peaking equalisers and a dry/wet mix. The
// section is redesigned every sample; the smoothed pedal position is
// realtime data 0, for the page's pedal.
class FxWahHD : public FxBase
{
public:
    enum Parameter
    {
        FilterType,
        Voicing,
        Resonance,
        LowEq,
        HighEq,
        BoostLevel,
        BoostSwitch,
        ControlSource,
        Pedal,
        LfoRate,
        EnvelopeSensitivity,
        Mix,
        Count
    };
    enum Source
    {
        Manual,
        Oscillator,
        Envelope
    };
    static constexpr int kPedalPositionData = 0;

    FxWahHD();

    float getParameter(int index) override;
    std::wstring getParameterText(int index) override;
    using FxBase::getParameterText;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;
    // Clears the oscillator, the envelope and the swept section; the output
    // fades in again from the mix's start. Fixed filters are cleared only
    // when a non-finite sample broke them.
    void reset() override;

    int filterType() const { return type; }
    float sweepLowHz() const { return lowHz; }
    float sweepHighHz() const { return highHz; }
    Source source() const { return controlSource; }
    float pedalPosition() const { return pedal; }
    float smoothedPedal() const { return smoothed; }
    float oscillatorHz() const { return lfoHz; }
    int envelopeBlockLength() const { return envelopeBlock.count; }
    float dryTarget() const { return dryAim; }
    float wetTarget() const { return wetAim; }
    float resonanceScale() const { return k; }
    float trimTarget() const { return trimAim; }
    const wahsection::FloatSection& sweptSection() const { return section; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    void applyType(int m);
    void applyVoicing(float x);
    void applyResonance(float x);
    void applyControlSource(float x);
    // The pedal position of the next sample by the control source.
    float nextPosition(float detector);
    // The boost, the equalisers and the voicing peak over w.
    void shapeWet(const float* in, float* w, int n);

    // The stored type (m) and the last valid one, whose scale and gains hold.
    int type = -1;
    int shapeType = wahhd::LowPass;
    float scaleAim = 1.0f, scale = 0.0f;
    float heelDb = 0.0f, toeDb = 0.0f;
    float lowHz = 200.0f, highHz = 1000.0f;
    float k = 1.0f;
    float trimAim = 1.0f, trim = 0.0f;
    Source controlSource = Manual;
    float pedal = 0.0f, smoothed = 0.0f;
    float lfoHz = 1.0f;
    int counter = 0;
    float envelopeScale = 0.0f, sensitivity = 2.5f;
    float rise = 0.0f, fall = 0.0f;
    float env = 0.0f;
    AutoBuffer envelopeBlock;
    int blockIndex = 0;
    float blockMean = 0.0f;
    bool boostOn = false;
    float boostAim = 1.0f, boost = 0.0f;
    float dryAim = 1.0f, dry = 0.0f, wetAim = 0.0f, wet = 0.0f;
    FiltBiquad detectorPeak, lowEq, highEq, voicingPeak;
    FiltOnePole boostInputHighPass, boostOutputHighPass;
    AudioNonLinearCurve tube;
    AutoBuffer wetBlock, detectorBlock;
    wahsection::FloatSection section;
    wahhd::SectionCache sweep;
};
