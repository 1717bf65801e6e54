#pragma once

#include "Core/FxBase.h"

// The envelope filters ("MuTron", "QTron"): an envelope follower moves the
// centre of a resonant section between the ends of a switchable range, in
// low-pass, band-pass, high-pass or mixed mode. The coefficients are
// recomputed every sample; the section keeps 64-bit states.
//
// A variant gives its table, the index of each role and its voicing; the
// lower half of the direction switch always sweeps upwards with the envelope.
struct EnvelopeFilterVoicing
{
    int mode, resonance, followerGain, range, direction;
    // res = resonanceScale x + resonanceOffset; gain = 10^((followerDbScale x - 12) / 20)
    double resonanceScale, resonanceOffset, followerDbScale;
    // Sweep ends with the range switch off and on (its row's law decides).
    float offLowHz, offHighHz, onLowHz, onHighHz;
    // Scale of the band-pass and mixed modes' resonant peak.
    float peakScale;
    // Text of the mixed mode (the mode knob from 0.65 up).
    const wchar_t* mixedModeText;
};

class EnvelopeFilterFrame : public FxBase
{
public:
    // The envelope and the filter states survive a power cycle; only states
    // broken by a non-finite sample are cleared.
    void reset() override;

    float followerGain() const { return gain; }
    float envelope() const { return env; }
    float sweepLowHz() const { return lowHz; }
    float sweepHighHz() const { return highHz; }
    float resonance() const { return res; }
    // The section's centre for the envelope as it stands.
    float centreHz() const { return centreFor(env, sweepTop(LibCommon::sampleRate)); }
    float attackCoefficient() const { return attack; }
    float releaseCoefficient() const { return release; }

    // The mode text of a knob value: "LP", "BP", "HP" or the mixed mode's.
    static const wchar_t* modeText(float x, const wchar_t* mixed);

protected:
    explicit EnvelopeFilterFrame(const ParameterRow* table, int count, const EnvelopeFilterVoicing& voicing);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

    // Steps the follower on detector[i] and filters input[i] into out[i].
    // out may be input (detector is read first).
    void followAndFilter(const float* detector, const float* input, float* out, int n);

private:
    // The sweep's top as the section may use it at `rate`.
    float sweepTop(float rate) const;
    // The centre for envelope e: from the bottom up (or the top down) by e of
    // the range, held within the range.
    float centreFor(float e, float top) const
    {
        const float f = rising ? lowHz + e * (highHz - lowHz) : highHz - e * (highHz - lowHz);
        return !(f > lowHz) ? lowHz : (f < top ? f : top);
    }

    const EnvelopeFilterVoicing& voicing;
    float gain = 0.0f;
    // A new filter starts at 200 Hz until the range switch is applied.
    float lowHz = 200.0f, highHz = 3000.0f;
    bool rising = true;
    float attack = 0.0f, release = 0.0f;
    float env = 0.0f;
    double s1 = 0.0, s2 = 0.0;
    float modeValue = 0.0f;
    float res = 2.0f;
};
