#include "ORBA/Modulation/PhaserCore.h"

#include "Core/LibCommon.h"

#include <cmath>

namespace
{
// The rate the coefficients are laid out at.
constexpr float kLayoutRate = 44100.0f;
} // namespace

float PhaserCore::coefficient(float b, float width, float base)
{
    const auto share = static_cast<float>(static_cast<double>(b) * 0.5 + 0.5);
    return carriedOver(share * width + base);
}

float PhaserCore::carriedOver(float a)
{
    if (LibCommon::sampleRate == kLayoutRate)
        return a;
    // Keeps the section's break frequency where it lies at 44100 Hz.
    const float m = (1.0f - a) / (1.0f + a) * LibCommon::sampleRate / kLayoutRate;
    return (1.0f - m) / (1.0f + m);
}

float PhaserCore::run(float v, float feedbackTerm, float a, int sections)
{
    float u = v + feedbackTerm;
    const auto ad = static_cast<double>(a);
    for (int s = 0; s < sections; ++s)
    {
        Section& section = chain[s];
        const auto in = static_cast<double>(u);
        u = static_cast<float>(ad * in + section.previousIn - ad * section.previousOut);
        section.previousIn = in;
        section.previousOut = static_cast<double>(u);
    }
    lastOut = u;
    return u;
}

void PhaserCore::clearState()
{
    for (Section& s : chain)
        s = Section{};
    if (!std::isfinite(lastOut))
        lastOut = 0.0f;
}

bool PhaserCore::stateIsFinite() const
{
    bool finite = std::isfinite(lastOut);
    for (const Section& s : chain)
        finite = finite && std::isfinite(s.previousIn) && std::isfinite(s.previousOut);
    return finite;
}
