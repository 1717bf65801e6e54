/*
 * Builds the knob and section tables of an eight-band equaliser at compile time from one rule per
 * band. A gain, frequency or Q change reads all three knobs of its band again, cleans up the
 * values and redesigns the sections, while an enable change only switches the band's section on or
 * off. The three knobs store physical values, so NaN is replaced here, and gain and Q are clamped,
 * before they reach the design.
 */
#include "MivoDistortion/fxMivoDistGEQ.h"

#include "Core/Decibels.h"

#include <array>
#include <cmath>
#include <utility>

namespace
{
using MivoDistGEQ = fxMivoDistGEQ;

struct BandDefault
{
    float hz, q;
};
constexpr BandDefault kBandDefaults[MivoDistGEQ::kBands] = {
    {50.0f, 0.7f},   {100.0f, 1.0f},  {200.0f, 1.0f},  {400.0f, 1.0f},
    {1000.0f, 1.0f}, {2000.0f, 1.0f}, {5000.0f, 1.0f}, {10000.0f, 0.7f},
};

constexpr ParameterRow band(int b, int k)
{
    switch (k)
    {
    case MivoDistGEQ::BandGain:
        return {nullptr, 0.0f,
                law::physical(-MivoDistGEQ::kHighestGainDb, MivoDistGEQ::kHighestGainDb, L"dB")};
    case MivoDistGEQ::BandFrequency:
        return {nullptr, kBandDefaults[b].hz, law::physical(20.0f, 20000.0f, L"Hz", 0, law::Travel::Log)};
    case MivoDistGEQ::BandQ:
        return {nullptr, kBandDefaults[b].q,
                law::physical(MivoDistGEQ::kLowestQ, MivoDistGEQ::kHighestQ, L"", 2, law::Travel::Log)};
    default: return {nullptr, 0.0f, law::physical()}; // the enable: exactly 1 runs the band
    }
}

template <int... I>
constexpr std::array<ParameterRow, MivoDistGEQ::Count> knobTable(std::integer_sequence<int, I...>)
{
    return {ParameterRow{nullptr, 1.0f, law::linear(100.0f, 0.0f, L"%", 1)},
            // The level reads as -15..+15 dB though it applies -6..+6 dB.
            ParameterRow{nullptr, 0.5f, law::linear(30.0f, -15.0f, L"dB", 1)},
            band(I / MivoDistGEQ::KnobsPerBand, I % MivoDistGEQ::KnobsPerBand)...};
}
constexpr std::array<ParameterRow, MivoDistGEQ::Count> kMivoDistGEQKnobs =
    knobTable(std::make_integer_sequence<int, MivoDistGEQ::kBands * MivoDistGEQ::KnobsPerBand>());

float heldGainDb(float db)
{
    // NaN would fail both comparisons below and come out unchanged, so it is caught first and
    // becomes 0 dB.
    if (std::isnan(db))
        return 0.0f;
    return db > MivoDistGEQ::kHighestGainDb ? MivoDistGEQ::kHighestGainDb
                                            : (db < -MivoDistGEQ::kHighestGainDb ? -MivoDistGEQ::kHighestGainDb : db);
}

// Band b's gain, frequency and Q are inputs 3 b, 3 b + 1 and 3 b + 2.
constexpr SectionRow mivoDistGEQSection(int b)
{
    const SectionKind kind =
        b == 0 ? SectionKind::HighPass : (b == MivoDistGEQ::kBands - 1 ? SectionKind::LowPass : SectionKind::Peak);
    return {0, kind, fromInput(3 * b), fromInput(3 * b + 1), fromInput(3 * b + 2)};
}

constexpr SectionRow kMivoDistGEQSections[MivoDistGEQ::kBands] = {
    mivoDistGEQSection(0), mivoDistGEQSection(1), mivoDistGEQSection(2), mivoDistGEQSection(3),
    mivoDistGEQSection(4), mivoDistGEQSection(5), mivoDistGEQSection(6), mivoDistGEQSection(7),
};

float heldQ(float q)
{
    // The negated comparison sends NaN to the lowest Q. Written as q <= kLowestQ it would let NaN
    // through to the next line, which would return the highest Q.
    if (!(q > MivoDistGEQ::kLowestQ))
        return MivoDistGEQ::kLowestQ;
    return q < MivoDistGEQ::kHighestQ ? q : MivoDistGEQ::kHighestQ;
}
} // namespace

fxMivoDistGEQ::fxMivoDistGEQ() : DesignerEqFrame(kMivoDistGEQKnobs.data(), Count, kMivoDistGEQSections, true)
{
    start();
}

void fxMivoDistGEQ::applyParameter(int index, float x)
{
    if (index == Mix)
    {
        setMix(x);
        return;
    }
    if (index == Level)
    {
        setLevel(dbToGain(12.0f * x - 6.0f));
        return;
    }
    // Index 33 gives 33 - 2 = 31, so band 7 and knob 3, the enable of the last band.
    const int b = (index - FirstBand) / KnobsPerBand;
    if ((index - FirstBand) % KnobsPerBand == BandEnable)
    {
        // Stored first because bandEnabled() reads it back on the next line.
        enable[b] = x;
        sections().setRunning(b, bandEnabled(b));
    }
    else
        designBand(b);
}

void fxMivoDistGEQ::designBand(int b)
{
    const float db = heldGainDb(value(knobOf(b, BandGain)));
    float hz = value(knobOf(b, BandFrequency));
    if (std::isnan(hz))
        hz = kBandDefaults[b].hz;
    // Corners beyond 1 Hz .. 0.4899 x rate are held there by the design itself.
    const float q = heldQ(value(knobOf(b, BandQ)));
    sections().setInput(3 * b, db);
    sections().setInput(3 * b + 1, hz);
    sections().setInput(3 * b + 2, q);
    sections().design();
}
