/*
 * Turns cabinet voicings, given as rows of filter shapes and settings, into biquad coefficients
 * for a given rate, one section at a time and in row order.
 */
#include "ampLib/CabIIRVoicings.h"

#include <cstddef>

BiquadCoeffs designVoicingSection(const VoicingSection& s, float rate)
{
    switch (s.shape)
    {
    case VoicingShape::HighPass: return biquad::highPass(s.gainDb, s.freq, s.q, rate);
    case VoicingShape::LowPass: return biquad::lowPass(s.gainDb, s.freq, s.q, rate);
    case VoicingShape::Peak: return biquad::peak(s.gainDb, s.freq, s.q, rate);
    case VoicingShape::LowShelf: return biquad::lowShelf(s.gainDb, s.freq, s.q, rate);
    case VoicingShape::HighShelf: return biquad::highShelf(s.gainDb, s.freq, s.q, rate);
    }
    // Reached only by a shape value outside the enum.
    return BiquadCoeffs{};
}

VoicingCoeffs designCabVoicing(int type, float rate)
{
    // An unknown type gives eight default-constructed sections instead of reading past the rows.
    if (type < 0 || type >= kCabIIRVoicingCount)
        return VoicingCoeffs{};
    return designCabVoicing(s_CabIIRDatabase_44[type], rate);
}

VoicingCoeffs designCabVoicing(const CabIIRVoicing& voicing, float rate)
{
    VoicingCoeffs out{};
    for (int i = 0; i < kCabIIRSectionCount; ++i)
        out[static_cast<size_t>(i)] = designVoicingSection(voicing.sections[i], rate);
    return out;
}
