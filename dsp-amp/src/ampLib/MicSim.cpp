/*
 * Designs the filter sections of a microphone and runs them on the audio thread. The setters
 * publish changes to one shared design, and runSections reads it, reloading the filters when its
 * generation has changed. Type and axis are kept as plain members so that a rate change can design
 * both again.
 */
#include "ampLib/MicSim.h"

#include <algorithm>

namespace
{
// The axis low-pass, designed for completeness: no owner runs it.
constexpr float kAxisCornerHz = 15000.0f;
constexpr int kMostRunSections = 4;
} // namespace

MicSim::MicSim() = default;

// A type other than 0, 1 or 6 matches no branch, so the earlier name and sections stay in place.
void MicSim::setType(int t)
{
    const float rate = sampleRate;
    type = t;
    if (t == 6)
    {
        name = L"SM57";
        publishDesign(design, [&](Design& d) {
            d.active = 3;
            d.sections[0] = biquad::highPass(-0.1f, 85.0f, 0.65f, rate);
            d.sections[1] = biquad::peak(4.5f, 135.0f, 0.7f, rate);
            d.sections[2] = biquad::peak(2.25f, 2500.0f, 0.7f, rate);
        });
    }
    else if (t == 1)
    {
        name = L"C 414B";
        publishDesign(design, [&](Design& d) {
            d.active = 3;
            d.sections[0] = biquad::highPass(-0.1f, 60.0f, 0.65f, rate);
            d.sections[1] = biquad::peak(6.5f, 135.0f, 0.7f, rate);
            d.sections[2] = biquad::peak(-1.5f, 6500.0f, 0.7f, rate);
        });
    }
    else if (t == 0)
    {
        name = L"bypass";
        publishDesign(design, [](Design& d) { d.active = 0; });
    }
}

void MicSim::setAxis(int a)
{
    if (a >= 0 && a <= 2)
    {
        // The axis value does not enter the design: 0, 1 and 2 all give the same low-pass, which
        // depends on the rate alone.
        const BiquadCoeffs axisSection = biquad::lowPass(0.0f, kAxisCornerHz, 0.7f, sampleRate);
        publishDesign(design, [&](Design& d) { d.sections[kSections - 1] = axisSection; });
    }
    axis = a;
}

void MicSim::setCoeffs(const float* b0, const float* b1, const float* b2, const float* a1, const float* a2)
{
    publishDesign(design, [&](Design& d) {
        for (int i = 0; i < d.active; ++i)
            d.sections[i] = BiquadCoeffs{b0[i], b1[i], b2[i], a1[i], a2[i]};
    });
}

void MicSim::setBiquadNum(int count)
{
    publishDesign(design, [&](Design& d) { d.active = std::clamp(count, 0, kMostRunSections); });
}

void MicSim::setName(const std::wstring& text)
{
    name = text;
}

// Designing type 1 or 6 again overwrites the first three sections and sets the count back to 3, so
// values given through setCoeffs or setBiquadNum do not survive a rate change there.
void MicSim::onSampleRateChanged()
{
    setType(type);
    setAxis(axis);
}

void MicSim::runSections(float* inOut, int n)
{
    // Held for the whole call, so the coefficients and the active count come from the same design.
    RealtimeHandover<Design>::Reading d(design);
    if (applied.needs(d->generation))
        for (int i = 0; i < kSections; ++i)
            loadCoeffs(sections[i], d->sections[i]);
    for (int i = 0; i < d->active; ++i)
        sections[i].process(inOut, inOut, n);
}
