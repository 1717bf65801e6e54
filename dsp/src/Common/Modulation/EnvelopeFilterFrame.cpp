/*
 * Follows the level of a detector signal and lets it move the centre of a resonant filter on the
 * input. The voicing tells applyParameter which knob index plays which role, and the results are
 * kept as plain fields. followAndFilter reads those once per block, then updates the envelope,
 * designs a section and filters for each sample. The envelope and the two filter histories carry
 * over from block to block.
 */
#include "Common/Modulation/EnvelopeFilterFrame.h"
#include "Core/Glide.h"

#include "Common/Modulation/WahSection.h"
#include "Core/Decibels.h"
#include "Dynamics/EnvelopeCoefficient.h"

#include <cmath>

namespace
{
constexpr float kEnvelopeFilterFrameAttackSeconds = 0.0159f;
constexpr float kEnvelopeFilterFrameReleaseSeconds = 0.1224f;
// The resonant peak of the band-pass and mixed modes: +18 dB as a float.
constexpr double kPeakAmplitude = 7.943282127380371;

enum class Mode
{
    LowPass,
    BandPass,
    HighPass,
    Mixed,
};

// Thresholds compare the knob widened to double.
Mode modeOf(float x)
{
    // Widening decides the edges: 0.35f is slightly below the double 0.35, so a knob set to it is
    // low-pass, where a float comparison would give band-pass.
    const double v = x;
    if (v < 0.35)
        return Mode::LowPass;
    if (v < 0.45)
        return Mode::BandPass;
    if (v < 0.65)
        return Mode::HighPass;
    return Mode::Mixed;
}

// Coefficients already divided by a0, which is therefore not kept.
struct EnvelopeFilterFrameSection
{
    float b0, b1, b2, a1, a2;
};

EnvelopeFilterFrameSection envelopeFilterFrameDesign(Mode mode, const wahsection::Angle& w, double res,
                                                     double peakScale)
{
    const double c = w.cos;
    if (mode == Mode::LowPass || mode == Mode::HighPass)
    {
        // res divides here and in the peak branch, so the voicing has to keep it away from 0.
        const double alpha = w.sin / (2.0 * res);
        const double a0 = 1.0 + alpha;
        // The sign of b1 follows the edge: low-pass puts both zeros at half the sample rate,
        // high-pass puts them at 0 Hz.
        const double edge = mode == Mode::LowPass ? 1.0 - c : 1.0 + c;
        const double b1 = mode == Mode::LowPass ? edge / a0 : -edge / a0;
        return {static_cast<float>(edge / 2.0 / a0), static_cast<float>(b1), static_cast<float>(edge / 2.0 / a0),
                static_cast<float>(-2.0 * c / a0), static_cast<float>((1.0 - alpha) / a0)};
    }
    const double alpha = w.sin / res;
    // The amplitude multiplies alpha in the numerator and divides it in the denominator. The gain
    // is thus peakScale far from the centre and peakScale times the amplitude squared at it.
    const double a0 = 1.0 + alpha / kPeakAmplitude;
    return {static_cast<float>(peakScale * (1.0 + alpha * kPeakAmplitude) / a0),
            static_cast<float>(peakScale * (-2.0 * c) / a0),
            static_cast<float>(peakScale * (1.0 - alpha * kPeakAmplitude) / a0), static_cast<float>(-2.0 * c / a0),
            static_cast<float>((1.0 - alpha / kPeakAmplitude) / a0)};
}
} // namespace

EnvelopeFilterFrame::EnvelopeFilterFrame(const ParameterRow* table, int count, const EnvelopeFilterVoicing& v)
    : FxBase(table, count), voicing(v)
{
}

const wchar_t* EnvelopeFilterFrame::modeText(float x, const wchar_t* mixed)
{
    switch (modeOf(x))
    {
    case Mode::LowPass: return L"LP";
    case Mode::BandPass: return L"BP";
    case Mode::HighPass: return L"HP";
    case Mode::Mixed: break;
    }
    return mixed;
}

std::wstring EnvelopeFilterFrame::customText(int index, float x)
{
    if (index == voicing.mode)
        return modeText(row(index).law.held(x), voicing.mixedModeText);
    return FxBase::customText(index, x);
}

void EnvelopeFilterFrame::prepareForRate()
{
    // The time and rate multiply in float, the rest runs in double.
    const float rate = LibCommon::sampleRate;
    // The first argument is a time in samples, about 701 for the attack at 44100 Hz, so both
    // coefficients must be formed again when the rate changes.
    attack = envelopeCoefficient(static_cast<double>(kEnvelopeFilterFrameAttackSeconds * rate), 1.0);
    release = envelopeCoefficient(static_cast<double>(kEnvelopeFilterFrameReleaseSeconds * rate), 1.0);
}

void EnvelopeFilterFrame::applyParameter(int index, float x)
{
    const double xd = x;
    // One index is matched to one role, in this order. The follower gain starts at -12 dB, a
    // factor of about 0.25, with the knob at 0.
    if (index == voicing.mode)
        modeValue = x;
    else if (index == voicing.resonance)
        res = static_cast<float>(voicing.resonanceScale * xd + voicing.resonanceOffset);
    else if (index == voicing.followerGain)
        gain = static_cast<float>(dbToGainDouble(voicing.followerDbScale * xd - 12.0));
    else if (index == voicing.range)
    {
        const bool on = row(index).law.isOn(x);
        lowHz = on ? voicing.onLowHz : voicing.offLowHz;
        highHz = on ? voicing.onHighHz : voicing.offHighHz;
    }
    else if (index == voicing.direction)
        rising = x < 0.5f;
}

float EnvelopeFilterFrame::sweepTop(float rate) const
{
    // The range's upper frequency gives way to the limit for the running rate when that is lower.
    return std::fmin(highHz, wahsection::highestCentre(rate));
}

void EnvelopeFilterFrame::followAndFilter(const float* detector, const float* input, float* out, int n)
{
    const float rate = LibCommon::sampleRate;
    const Mode mode = modeOf(modeValue);
    const bool mixed = mode == Mode::Mixed;
    const double resonance = res, peakScale = voicing.peakScale;
    const float g = gain, att = attack, rel = release;
    const float top = sweepTop(rate);
    float e = env;
    double z1 = s1, z2 = s2;
    for (int i = 0; i < n; ++i)
    {
        // Release acts on every sample, even while the level rises, so a steady input settles
        // below its own level: with rel 0.1, att 0.5 and level 1, e rests near 0.91.
        e = e - rel * e;
        const float level = g * std::fabs(detector[i]);
        if (level > e)
            e = gliderule::InFloat::next(e, level, att);
        // Designing anew for each sample lets the centre track the envelope without steps at block
        // edges.
        const EnvelopeFilterFrameSection c =
            envelopeFilterFrameDesign(mode, wahsection::angle(centreFor(e, top), rate), resonance, peakScale);
        const float u = input[i];
        // Each coefficient times the input in float, the recursion in double.
        const double v = z1 + static_cast<double>(c.b0 * u);
        // z1 takes the old z2, so it has to be updated before z2 is overwritten.
        z1 = z2 + static_cast<double>(c.b1 * u) - static_cast<double>(c.a1) * v;
        z2 = static_cast<double>(c.b2 * u) - static_cast<double>(c.a2) * v;
        // Mixed uses the same peak design as band-pass and averages it with the input. Detector
        // and input are read before this write, so out may be the same buffer as either.
        out[i] = mixed ? static_cast<float>(0.5 * v + 0.5 * static_cast<double>(u)) : static_cast<float>(v);
    }
    env = e;
    s1 = z1;
    s2 = z2;
}

void EnvelopeFilterFrame::reset()
{
    // Finite state survives a reset, so envelope and filter continue where they were. The two
    // histories belong to one recursion and are zeroed together if either is not finite.
    if (!std::isfinite(env))
        env = 0.0f;
    if (!std::isfinite(s1) || !std::isfinite(s2))
        s1 = s2 = 0.0;
}
