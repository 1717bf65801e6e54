/*
 * Runs the comb and all-pass reverb on memory held in the object. layout gives each tuning row its
 * offset, combLine and allpassLine turn that into pointers, and the base class binds them when
 * setSampleRate accepts a rate. The pseudo flag decides whether the right side takes controls, has
 * its lines cleared and is ticked, so switching it off has to bring that side up to date.
 */
#include "Common/Reverb/Freeverb/RevmodelDnSample.h"

#include <cmath>

using freeverb::Side;

namespace
{
constexpr float kRevmodelDnSamplePi = 3.1415927f;
} // namespace

const RevmodelDnSample::Layout& RevmodelDnSample::layout()
{
    static const Layout table = [] {
        Layout l{};
        int at = 0;
        for (Side side : {Side::Left, Side::Right})
        {
            const int s = sideIndex(side);
            for (int k = 0; k < freeverb::kCombsPerSide; ++k)
            {
                l.comb[s][k] = at;
                // Capacity is the length at 48000 Hz, so lower rates fit too: left comb 0 gets
                // 1116 / 44100 * 48000, truncated to 1214, and comb 1 starts at offset 1214.
                l.capacityComb[s][k] =
                    freeverb::lengthAt(freeverb::nominalCombLength(side, k), freeverb::kDownSampledHighestRate);
                at += l.capacityComb[s][k];
            }
            for (int k = 0; k < freeverb::kAllpassesPerSide; ++k)
            {
                l.allpass[s][k] = at;
                l.capacityAllpass[s][k] =
                    freeverb::lengthAt(freeverb::nominalAllpassLength(side, k), freeverb::kDownSampledHighestRate);
                at += l.capacityAllpass[s][k];
            }
        }
        return l;
    }();
    return table;
}

RevmodelDnSample::RevmodelDnSample()
{
    setSampleRate(freeverb::kDownSampledLowestRate);
    restoreDefaults();
}

FreeverbCore::Line RevmodelDnSample::combLine(Side side, int k)
{
    const int s = sideIndex(side);
    return {memory + layout().comb[s][k], layout().capacityComb[s][k]};
}

FreeverbCore::Line RevmodelDnSample::allpassLine(Side side, int k)
{
    const int s = sideIndex(side);
    return {memory + layout().allpass[s][k], layout().capacityAllpass[s][k]};
}

void RevmodelDnSample::setSampleRate(int rate)
{
    if (rate < freeverb::kDownSampledLowestRate || rate > freeverb::kDownSampledHighestRate)
        return;
    assignLengths(rate);
}

void RevmodelDnSample::setdampf0(float f0)
{
    dampFrequency = f0;
    // A negative corner would put the comb's pole outside the unit circle.
    const float corner = f0 > 0.0f ? f0 : 0.0f;
    // A 1000 Hz corner at 22050 Hz gives about 0.75. The result holds for the rate in use now, so
    // set the rate first.
    setdamp(std::exp(-2.0f * kRevmodelDnSamplePi * corner / static_cast<float>(sampleRateInUse())));
}

void RevmodelDnSample::setPseudoStereo(float v)
{
    const bool on = v > 0.5f;
    const bool switchedOff = pseudo && !on;
    pseudo = on;
    if (switchedOff)
    {
        // The right combs missed control changes while pseudo was on, and resetLines passed their
        // lines by.
        applyCombSettings(Side::Right);
        resetSide(Side::Right);
    }
}

void RevmodelDnSample::resetLines()
{
    resetSideLines(Side::Left);
    if (!pseudo)
        resetSideLines(Side::Right);
}

void RevmodelDnSample::vDSP_process(float** in, float** out, int channels, int n)
{
    const float g = inputGain();
    const float wet = wetGain();
    if (pseudo)
    {
        for (int i = 0; i < n; ++i)
        {
            const float y = tickSide(Side::Left, (in[0][i] + in[1][i]) * 0.5f * g) * wet;
            out[0][i] = y;
            out[1][i] = y;
        }
        return;
    }
    // The left loop finishes first, so in stereo out[0] must not share memory with in[1].
    for (int i = 0; i < n; ++i)
        out[0][i] = tickSide(Side::Left, in[0][i] * g) * wet;
    if (channels == 2)
        for (int i = 0; i < n; ++i)
            out[1][i] = tickSide(Side::Right, in[1][i] * g) * wet;
}
