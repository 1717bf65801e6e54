/*
 * Holds the out-of-line maths and setup shared by pedals built on measured curves: map
 * interpolation, gain conversion, envelope timing, finiteness checks, and recovery of a clipper
 * stage after a bad sample.
 */
#include "ORBA2/Distortion/MeasuredResponseFrame.h"

#include "Core/LibCommon.h"
#include "Core/StringFormat.h"

#include <cmath>

namespace
{
constexpr MapRow<1> kKnobResponse[] = {
    {0.0f, {0.0f}},    {0.09f, {0.13f}}, {0.18f, {0.25f}}, {0.35f, {0.38f}}, {0.5f, {0.5f}},
    {0.65f, {0.63f}}, {0.82f, {0.75f}}, {0.91f, {0.88f}}, {1.0f, {1.0f}},
};
} // namespace

float measuredSegment(float x0, float x1, float y0, float y1, float x)
{
    const float fraction = static_cast<float>((static_cast<double>(x) - x0) / (static_cast<double>(x1) - x0));
    return static_cast<float>(y0 + static_cast<double>(fraction) * (static_cast<double>(y1) - y0));
}

float measuredKnobResponse(float x)
{
    return readMap(kKnobResponse, x)[0];
}

float measuredGain(float db)
{
    return powf(10.0f, db / 20.0f);
}

bool SampleSmoothed::stateIsFinite() const
{
    return std::isfinite(value);
}

float EnvelopeKneeClipper::coefficientFor(double seconds)
{
    // At 48000 Hz, 0.001 s spans 96 oversampled samples, giving a coefficient of about 0.0104.
    return static_cast<float>(1.0 - std::exp(-1.0 / (2.0 * LibCommon::sampleRate * seconds)));
}

bool EnvelopeKneeClipper::stateIsFinite() const
{
    return std::isfinite(envelope);
}

MeasuredResponseFrame::MeasuredResponseFrame(const ParameterRow* rows, int count) : FxBase(rows, count)
{
    volume.setType(3);
    workBuffer.growTo(kMaxChunkSamples);
}

void MeasuredResponseFrame::prepareForRate()
{
    stage.prepareForRate();
    clip.setCoefficient(EnvelopeKneeClipper::coefficientFor(0.001));
}

void MeasuredResponseFrame::clearBrokenStage(OversampledCurveStage& s, EnvelopeKneeClipper& c)
{
    // The envelope feeds back into itself, so a NaN stays there and serves as the witness for the
    // stage too.
    if (c.stateIsFinite())
        return;
    s.reset();
    c.reset();
}

std::wstring MeasuredResponseFrame::knobText(const wchar_t* format, float x) const
{
    return wstringWithFormat(format, 10.0f * x);
}
