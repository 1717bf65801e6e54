#pragma once

#include "Common/FirstOrderAllPass.h"
#include "Common/Modulation/ModulationModelFrame.h"
#include "Common/VoiceChain.h"
#include "Core/AutoBuffer.h"
#include "ORBA/Modulation/stereoChorusCore.h"

// Univox Uni-Vibe: per channel four all-pass stages sharing one coefficient
// that a sine sweeps between -0.4 and -0.15 (at 44.1 kHz), with the last
// output fed back and an amplitude throb on the input that follows the
// cosine of the same phase. CHORUS mode passes the vibe signal through the
// cross-panned chorus core; the voice chain follows, and no dry signal is
// mixed back. One instance serves one or two channels; the caller's inputs
// are only read.
class FxUnivoxUniVibe : public ModulationModelFrame
{
public:
    enum Parameter
    {
        Speed,
        Mode,
        Intensity,
        Count
    };

    FxUnivoxUniVibe();

    // The stages, counters and core carry on across a power cycle; only
    // state broken by a non-finite sample is cleared.
    void reset() override;

    bool chorusMode() const { return row(Mode).law.isOn(modeValue); }
    float sweepHz() const { return sweepRate; }
    float feedbackGain() const { return feedback; }
    float throbDepth() const { return throb; }
    // The gain on the input at the given phase cosine (1.6 - depth .. 1.6).
    float inputGain(float cosine) const;
    float lastCoefficient() const { return coefficient; }
    const stereoChorusCore& chorusCore() const { return core; }

    static constexpr int kStages = 4;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    void processPair(float* const* in, float* const* out, int n, int channels) override;

private:
    struct Lane
    {
        int counter = 0;
        float lastOut = 0.0f;
        FirstOrderAllPass<double> stages[kStages];

        void reset();
        bool stateIsFinite() const;
    };

    void vibe(Lane& lane, const float* in, float* out, int n);

    Lane lanes[2];
    VoiceChain chains[2];
    stereoChorusCore core;
    AutoBuffer vibeBuffers[2];
    float sweepRate = 0.0f;
    float feedback = 0.0f;
    float throb = 0.0f;
    float modeValue = 0.0f;
    float coefficient = 0.0f;
};
