#pragma once

#include "Common/Distortion/OversampledCurveStage.h"
#include "Core/FxBase.h"
#include "Core/Glide.h"
#include "Curves/SoftKneeClipper.h"
#include "Tables/Taper.h"

#include <array>

// One row of a measured breakpoint map: the control value and every output there.
template <int Columns>
struct MapRow
{
    float at;
    float out[Columns];
};

// y0..y1 at x between x0 and x1: the fraction in double rounded to float, the
// result formed in double and stored as float, as the measured maps were read.
float measuredSegment(float x0, float x1, float y0, float y1, float x);

// Every output of a map at x, x first held to the map's range (so no value
// outside the measured points reaches a lookup).
template <int Columns, int Rows>
std::array<float, Columns> readMap(const MapRow<Columns> (&rows)[Rows], float x)
{
    static_assert(Rows >= 2, "a map needs two breakpoints");
    x = !(x > rows[0].at) ? rows[0].at : (x < rows[Rows - 1].at ? x : rows[Rows - 1].at);
    int i = 0;
    while (i < Rows - 2 && x > rows[i + 1].at)
        ++i;
    std::array<float, Columns> y{};
    for (int c = 0; c < Columns; ++c)
        y[c] = measuredSegment(rows[i].at, rows[i + 1].at, rows[i].out[c], rows[i + 1].out[c], x);
    return y;
}

// The knob response R of the drive-type knobs.
float measuredKnobResponse(float x);

// 10^(db/20) in float.
float measuredGain(float db);

// A control that moves 1 % of the way to its target once per block.
struct BlockSmoothed
{
    float value = 0.0f;
    float target = 0.0f;
    float step()
    {
        value = gliderule::InFloat::next(value, target, 0.01f);
        return value;
    }
};

// A gain that moves 1 % of the way to its target every sample.
struct SampleSmoothed
{
    float value = 0.0f;
    float target = 0.0f;
    float next()
    {
        value = gliderule::InFloat::next(value, target, 0.01f);
        return value;
    }
    // out = in x the gain, stepped per sample; in and out may be the same.
    void apply(const float* in, float* out, int n, float sign = 1.0f)
    {
        for (int i = 0; i < n; ++i)
            out[i] = sign * (next() * in[i]);
    }
    bool stateIsFinite() const;
    void reset() { value = 0.0f; }
};

// The soft-knee clipper with its envelope offset: v = k s, the envelope
// follows |v| (attack and release may differ), h = w env + v + b, y = G S(h).
// A centred clipper gives G (S(h) - S(w env + b)): the operating point moves
// the clipping, but its own output (a constant, and a slow swell as the
// envelope follows the playing) is not part of the sound.
struct EnvelopeKneeClipper
{
    float k = 1.0f, w = 0.0f, b = 0.0f, gain = 1.0f;
    float attack = 0.0f, release = 0.0f;
    float envelope = 0.0f;
    bool centred = false;

    // Envelope coefficient 1 - exp(-1 / (2 fs seconds)) at the oversampled rate.
    static float coefficientFor(double seconds);
    void setCoefficient(float c) { attack = release = c; }

    void run(float* x, int m)
    {
        for (int i = 0; i < m; ++i)
        {
            const float v = k * x[i];
            const float a = v < 0.0f ? -v : v;
            envelope = envelope + (a - envelope) * (a > envelope ? attack : release);
            const float offset = w * envelope + b;
            x[i] = centred ? softKneeClip(offset + v, gain) - softKneeClip(offset, gain)
                           : softKneeClip(w * envelope + v + b, gain);
        }
    }
    bool stateIsFinite() const;
    void reset() { envelope = 0.0f; }
};

// The frame of the measured-response pedals: the volume taper (audio curve),
// one soft-knee clipper stage at twice the rate, and the knob response R. A
// member keeps its maps and its block routine; every control it maps moves
// once per block (so settling follows the block length) and its update
// function designs from the smoothed value.
class MeasuredResponseFrame : public FxBase
{
public:
    const Taper& volumeTaper() const { return volume; }
    const EnvelopeKneeClipper& clipper() const { return clip; }

protected:
    MeasuredResponseFrame(const ParameterRow* rows, int count);

    // The FIRs for the new rate and the 1 ms envelope coefficient.
    void prepareForRate() override;
    // The member's own text of its knob (a format with one %1.1f of 10 x).
    std::wstring knobText(const wchar_t* format, float x) const;

    // The base-rate work buffer, sized for the longest piece of a block.
    float* work() { return workBuffer.growTo(kMaxChunkSamples); }

    // A non-finite sample that passed a clipper broke its envelope and left
    // its stage's FIR histories broken too: both start again from 0.
    static void clearBrokenStage(OversampledCurveStage& s, EnvelopeKneeClipper& c);

    Taper volume;
    OversampledCurveStage stage;
    AutoBuffer workBuffer;
    EnvelopeKneeClipper clip;
};
