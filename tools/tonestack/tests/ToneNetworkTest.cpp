// The nodal solver and the Fender/Marshall arrangement against the published
// closed-form transfer function of the '59 Bassman tone stack (Yeh and Smith,
// DAFx 2006), with an ideal source and no load as they assume.
#include "TonestackVoicings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
using cplx = std::complex<double>;

// t, m, l: treble, mid and bass pot fractions.
cplx bassmanClosedForm(double t, double m, double l, double hz)
{
    const double C1 = 250e-12, C2 = 20e-9, C3 = 20e-9, R1 = 250e3, R2 = 1e6, R3 = 25e3, R4 = 56e3;
    const double b1 = t * C1 * R1 + m * C3 * R3 + l * (C1 * R2 + C2 * R2) + (C1 * R3 + C2 * R3);
    const double b2 = t * (C1 * C2 * R1 * R4 + C1 * C3 * R1 * R4) - m * m * (C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3)
                      + m * (C1 * C3 * R1 * R3 + C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3)
                      + l * (C1 * C2 * R1 * R2 + C1 * C2 * R2 * R4 + C1 * C3 * R2 * R4)
                      + l * m * (C1 * C3 * R2 * R3 + C2 * C3 * R2 * R3)
                      + (C1 * C2 * R1 * R3 + C1 * C2 * R3 * R4 + C1 * C3 * R3 * R4);
    const double b3 = l * m * (C1 * C2 * C3 * R1 * R2 * R3 + C1 * C2 * C3 * R2 * R3 * R4)
                      - m * m * (C1 * C2 * C3 * R1 * R3 * R3 + C1 * C2 * C3 * R3 * R3 * R4)
                      + m * (C1 * C2 * C3 * R1 * R3 * R3 + C1 * C2 * C3 * R3 * R3 * R4)
                      + t * C1 * C2 * C3 * R1 * R3 * R4 - t * m * C1 * C2 * C3 * R1 * R3 * R4
                      + t * l * C1 * C2 * C3 * R1 * R2 * R4;
    const double a1 = (C1 * R1 + C1 * R3 + C2 * R3 + C2 * R4 + C3 * R4) + m * C3 * R3 + l * (C1 * R2 + C2 * R2);
    const double a2 = m * (C1 * C3 * R1 * R3 - C2 * C3 * R3 * R4 + C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3)
                      + l * m * (C1 * C3 * R2 * R3 + C2 * C3 * R2 * R3)
                      - m * m * (C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3)
                      + l * (C1 * C2 * R2 * R4 + C1 * C2 * R1 * R2 + C1 * C3 * R2 * R4 + C2 * C3 * R2 * R4)
                      + (C1 * C2 * R1 * R4 + C1 * C3 * R1 * R4 + C1 * C2 * R3 * R4 + C1 * C2 * R1 * R3
                         + C1 * C3 * R3 * R4 + C2 * C3 * R3 * R4);
    const double a3 = l * m * (C1 * C2 * C3 * R1 * R2 * R3 + C1 * C2 * C3 * R2 * R3 * R4)
                      - m * m * (C1 * C2 * C3 * R1 * R3 * R3 + C1 * C2 * C3 * R3 * R3 * R4)
                      + m * (C1 * C2 * C3 * R3 * R3 * R4 + C1 * C2 * C3 * R1 * R3 * R3 - C1 * C2 * C3 * R1 * R3 * R4)
                      + l * C1 * C2 * C3 * R1 * R2 * R4 + C1 * C2 * C3 * R1 * R3 * R4;
    const cplx s(0.0, 2.0 * M_PI * hz);
    return (b1 * s + b2 * s * s + b3 * s * s * s) / (1.0 + a1 * s + a2 * s * s + a3 * s * s * s);
}
} // namespace

TEST(ToneNetwork, BassmanMatchesThePublishedTransferFunction)
{
    tonegen::Voicing bassman = tonegen::voicings()[0];
    ASSERT_STREQ(bassman.name, "Bassman59");
    bassman.sourceOhms = 1.0e-6;
    bassman.loadOhms = 1.0e15;
    // Knobs away from the ends, where the pot's end resistance (0.1 % of the
    // track) is far below the rest of the network.
    for (double t : {0.1, 0.5, 0.9})
        for (double m : {0.2, 0.5, 0.95})
            for (double l : {0.2, 0.5, 1.0})
                for (double hz : {40.0, 300.0, 1000.0, 6000.0})
                {
                    const cplx net = tonegen::buildNetwork(bassman, l, m, t).response(hz);
                    const cplx closed = bassmanClosedForm(t, m, l, hz);
                    EXPECT_LT(std::abs(net - closed) / std::abs(closed), 5.0e-3)
                        << "t " << t << " m " << m << " l " << l << " at " << hz << " Hz";
                }
}

TEST(ToneNetwork, KnobsTurnTheirBandsUp)
{
    // For every three-knob type: more bass at 60 Hz, more treble at 5 kHz,
    // more mid at 600 Hz when each knob goes from 0 to 1 (others at 0.5).
    for (const tonegen::Voicing& v : tonegen::voicings())
    {
        auto level = [&](double b, double m, double t, double hz) {
            return std::abs(tonegen::buildNetwork(v, b, m, t).response(hz));
        };
        EXPECT_GT(level(0.5, 0.5, 1.0, 5000.0), level(0.5, 0.5, 0.0, 5000.0)) << v.name;
        if (v.topology != tonegen::Topology::Fmv)
            continue;
        EXPECT_GT(level(1.0, 0.5, 0.5, 60.0), level(0.0, 0.5, 0.5, 60.0)) << v.name;
        if (v.mid.law != tonegen::PotLaw::Fixed)
        {
            EXPECT_GT(level(0.5, 1.0, 0.5, 600.0), level(0.5, 0.0, 0.5, 600.0)) << v.name;
        }
    }
}
