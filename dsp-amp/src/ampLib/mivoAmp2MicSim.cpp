/*
 * Shapes the signal with a microphone's voicing followed by filters for its placement in front of
 * the speaker. The setters turn type and position into coefficients and publish them in one
 * design; on the audio thread currentChain loads a new design into the filters and lists the
 * sections to run. process runs that list for one microphone, and processPair runs two microphones
 * together. Type, axis and position are also stored, so that a rate change can design them again.
 */
#include "ampLib/mivoAmp2MicSim.h"

#include "Core/UnitRange.h"
#include "Core/VectorOps.h"

#include <algorithm>
#include <cmath>

MicPlacementGains micPlacementGains(float x, float y, float d)
{
    MicPlacementGains g{};
    // Proximity and distance never act together: below 0.3 the distance gain is 0 dB, and from
    // there on the proximity gain is. At d = 0.15 the proximity gain is (1 - 0.5) * 6 = 3 dB.
    if (d < 0.3f)
    {
        // Proximity effect: +6 dB touching the grille, gone at 0.3.
        g.proximityDb = (1.0f - d / 0.3f) * 6.0f;
        g.distanceDb = 0.0f;
    }
    else
    {
        // Maps 0.3..1 to 0..1. The polynomial has no constant term, so the gain starts at 0 dB
        // where the proximity effect ends, and it reaches about -12 dB at d = 1.
        const float e = (d - 0.3f) / 0.7f;
        g.proximityDb = 0.0f;
        g.distanceDb =
            -12.0f * (2.1152706f * e - 1.8343599f * e * e + 0.9410628f * e * e * e - 0.2210745f * e * e * e * e);
    }
    const float ax = std::fabs(2.0f * (x - 0.5f)), ay = std::fabs(2.0f * (y - 0.5f));
    // Distance from the centre, 0 at (0.5, 0.5) and 1 at the middle of an edge. The corners would
    // give about 1.41 and are held at 1, which keeps the curves below within their range.
    const float r = std::min(1.0f, std::sqrt(ax * ax + ay * ay));
    // All five gains are 0 dB at the centre. At r = 1 they are 0.9, 1.8, 4.8, 8.4 and -21.3 dB, so
    // the edge is much darker. This first curve is not monotonic: it peaks at about 3.3 dB near r
    // = 0.54.
    g.k[0] = 12.15f * r - 11.25f * r * r;
    g.k[1] = 6.3f * r - 4.5f * r * r;
    g.k[2] = 0.3f * r + 4.5f * r * r;
    g.k[3] = 17.4f * r - 9.0f * r * r;
    g.k[4] = -28.05f * r + 6.75f * r * r;
    return g;
}

mivoAmp2MicSim::mivoAmp2MicSim()
{
    setPosition(0.5f, 0.0f, 0.0f);
    setAxis(0);
    type = 1;
    axis = 0;
    // Designs everything again from the stored fields, which is how type 1 gets its gain and
    // voicing count; the assignment above only stores the number.
    onSampleRateChanged();
}

// A type above 4 is stored, but the design of the earlier type keeps playing. Each case sets both
// gain and count, so sections left over from a longer voicing fall outside the count.
void mivoAmp2MicSim::setType(unsigned t)
{
    type = t;
    if (t > 4)
        return;
    const float rate = sampleRate;
    publishDesign(design, [&](Design& d) {
        switch (t)
        {
        case 2: // MD421
            d.gain = 0.8f;
            d.voicingCount = 3;
            d.voicing[0] = biquad::lowShelf(4.0f, 250.0f, 4.0f, rate);
            d.voicing[1] = biquad::peak(3.0f, 3800.0f, 4.0f, rate);
            d.voicing[2] = biquad::peak(-3.0f, 6000.0f, 4.0f, rate);
            break;
        case 3: // R121
            d.gain = 0.8f;
            d.voicingCount = 4;
            d.voicing[0] = biquad::lowShelf(2.0f, 100.0f, 4.0f, rate);
            d.voicing[1] = biquad::lowShelf(3.0f, 300.0f, 4.0f, rate);
            d.voicing[2] = biquad::highShelf(-3.0f, 3000.0f, 8.0f, rate);
            d.voicing[3] = biquad::highShelf(-3.0f, 4000.0f, 4.0f, rate);
            break;
        case 4: // C414B
            d.gain = 0.8f;
            d.voicingCount = 4;
            d.voicing[0] = biquad::lowShelf(2.0f, 100.0f, 4.0f, rate);
            d.voicing[1] = biquad::highShelf(-1.0f, 1000.0f, 4.0f, rate);
            d.voicing[2] = biquad::peak(-3.0f, 6000.0f, 1.5f, rate);
            d.voicing[3] = biquad::highShelf(0.0f, 6000.0f, 8.0f, rate);
            break;
        default: // Bypass and SM57: the responses' own microphone
            d.gain = 1.0f;
            d.voicingCount = 0;
            break;
        }
    });
}

void mivoAmp2MicSim::setAxis(unsigned a)
{
    if (a <= 2)
        axisSection = biquad::lowPass(0.0f, 15000.0f, 0.7f, sampleRate);
    axis = a;
}

void mivoAmp2MicSim::setPosition(float x, float y, float d)
{
    // Kept as given and clamped only for the gains, so onSampleRateChanged can pass the same
    // values back in.
    posX = x;
    posY = y;
    posD = d;
    const MicPlacementGains g = micPlacementGains(clampUnit(x), clampUnit(y), clampUnit(d));
    const float rate = sampleRate;
    publishDesign(design, [&](Design& s) {
        s.placement[0] = biquad::lowShelf(g.k[0], 1500.0f, 4.0f, rate);
        s.placement[1] = biquad::peak(g.k[1], 400.0f, 0.7f, rate);
        s.placement[2] = biquad::peak(g.k[2], 2400.0f, 2.0f, rate);
        s.placement[3] = biquad::peak(g.k[3], 3800.0f, 5.0f, rate);
        s.placement[4] = biquad::highShelf(g.k[4], 4000.0f, 4.0f, rate);
        // The last two sections carry the distance and proximity gains, at least one of which is 0
        // dB at any position.
        s.placement[5] = biquad::lowShelf(g.distanceDb, 1500.0f, 8.0f, rate);
        s.placement[6] = biquad::peak(g.proximityDb, 135.0f, 0.7f, rate);
    });
}

const wchar_t* mivoAmp2MicSim::getName() const
{
    return type < static_cast<unsigned>(MicModule::kTypeCount) ? MicModule::kNames[type] : L"";
}

void mivoAmp2MicSim::onSampleRateChanged()
{
    setType(type);
    setAxis(axis);
    setPosition(posX, posY, posD);
}

// Audio thread only, since it loads the filters that are about to run. The result points to this
// object's own filters and holds copies of the count and gain, so it remains usable after the
// design reading ends.
mivoAmp2MicSim::Chain mivoAmp2MicSim::currentChain()
{
    RealtimeHandover<Design>::Reading d(design);
    if (applied.needs(d->generation))
    {
        for (int i = 0; i < kVoicingSections; ++i)
            loadCoeffs(voicing[i], d->voicing[i]);
        for (int i = 0; i < kPlacementSections; ++i)
        {
            const BiquadCoeffs& c = d->placement[i];
            loadCoeffs(placement[i], c);
            // With equal numerator and denominator the section's transfer function is 1, so it can
            // be left out. The flag is kept between calls and changes with the next design.
            placementPasses[i] = c.b0 == 1.0f && c.b1 == c.a1 && c.b2 == c.a2;
        }
    }
    // The type's voicing, then the placement, as one cascade; a section left
    // out keeps its place empty, so both sides of a pair have one length.
    Chain chain{};
    int count = 0;
    // The placement follows directly after the voicing: it starts at place 0 for types 0 and 1, at
    // 3 for type 2 and at 4 for types 3 and 4.
    for (int i = 0; i < d->voicingCount && i < kVoicingSections; ++i)
        chain.sections[count++] = &voicing[i];
    for (int i = 0; i < kPlacementSections; ++i)
    {
        FiltBiquad& f = placement[i];
        // A neutral section still runs while its history is not zero, because what remains from
        // the previous setting has to ring out; dropping it at once would cut that tail off.
        chain.sections[count++] = placementPasses[i] && f.perSampleStateIsZero() ? nullptr : &f;
    }
    chain.count = count;
    chain.gain = d->gain;
    return chain;
}

void mivoAmp2MicSim::process(const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    // One call over the whole chain: the cascade skips the empty places and
    // spreads the live sections over its passes (measured fastest: fewer,
    // longer passes overlap more of the sections' recursions).
    const Chain chain = currentChain();
    FiltBiquad::processCascade(chain.sections, chain.count, in, out, n);
    if (chain.gain != 1.0f)
        vops::scale(out, chain.gain, out, n);
}

// a and b must be different objects, because each chain points to its owner's filters and their
// histories.
void mivoAmp2MicSim::processPair(mivoAmp2MicSim& a, mivoAmp2MicSim& b, const float* inA, const float* inB, float* outA,
                                 float* outB, int n)
{
    if (n <= 0)
        return;
    const Chain chainA = a.currentChain();
    const Chain chainB = b.currentChain();
    // Unused places hold no section, so both lists have the same length; with
    // unequal live sections each side runs its own cascade.
    FiltBiquad::processCascadePair(chainA.sections, chainB.sections, kChainSections, inA, inB, outA, outB, n);
    // Each side has its own gain, as the two types may differ: 0.8 for type 2 beside 1.0 for type
    // 1, where the scaling is skipped.
    if (chainA.gain != 1.0f)
        vops::scale(outA, chainA.gain, outA, n);
    if (chainB.gain != 1.0f)
        vops::scale(outB, chainB.gain, outB, n);
}
