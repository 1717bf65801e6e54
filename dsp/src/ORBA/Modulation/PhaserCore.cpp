/*
 * Works out the swept coefficient and runs samples through the all-pass chain, keeping the last
 * output as the feedback memory that callers scale and pass back to run().
 */
#include "ORBA/Modulation/PhaserCore.h"

#include <cmath>

float PhaserCore::coefficient(float b, float width, float base)
{
    // Maps -1..1 to 0..1: b = 0 with width 0.4 and base -0.6 gives -0.4.
    const auto share = static_cast<float>(static_cast<double>(b) * 0.5 + 0.5);
    return allPassCoefficientFrom44100(share * width + base);
}

float PhaserCore::run(float v, float feedbackTerm, float a, int sections)
{
    float u = v + feedbackTerm;
    for (int s = 0; s < sections; ++s)
        u = chain[s].run(u, a);
    lastOut = u;
    return u;
}

void PhaserCore::reset()
{
    for (FirstOrderAllPass<double>& s : chain)
        s.reset();
    if (!std::isfinite(lastOut))
        lastOut = 0.0f;
}

bool PhaserCore::stateIsFinite() const
{
    bool finite = std::isfinite(lastOut);
    for (const FirstOrderAllPass<double>& s : chain)
        finite = finite && s.stateIsFinite();
    return finite;
}
