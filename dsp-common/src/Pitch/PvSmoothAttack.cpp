#include "Pitch/PvSmoothAttack.h"

#include "Core/TargetClones.h"
#include "Core/VectorLanes.h"
#include "Core/VectorOps.h"

#include <cstdint>

PvSmoothAttack::PvSmoothAttack() : PvShifterFrame(64, kUnlimitedPass)
{
    spectralEnvelope.resizeTo(kBins);
}

void PvSmoothAttack::reset()
{
    PvShifterFrame::reset();
    vops::clear(spectralEnvelope.data, spectralEnvelope.count);
}

namespace
{
// Rise toward the magnitude by `attack`; fall toward 1e-6 (not toward the
// magnitude) by `decay`. Both candidates on eight bins at once, then the one
// the comparison picks: the arithmetic of a branch per bin, without its misses.
MIVO_VECTOR_CLONES void followEnvelope(const float* mag, float* env, float attack, float decay)
{
    using vectorlanes::Lanes8;
    typedef int32_t Mask8 __attribute__((vector_size(32)));
    static_assert(PvShifterFrame::kBins % 8 == 0);
    for (int k = 0; k < PvShifterFrame::kBins; k += 8)
    {
        const Lanes8 m = vectorlanes::load8(mag + k);
        const Lanes8 e = vectorlanes::load8(env + k);
        const Lanes8 rise = e + (m - e) * attack;
        const Lanes8 fall = e + (0.000001f - e) * decay;
        const Mask8 rising = m > e;
        vectorlanes::store8(env + k, (Lanes8)((rising & (Mask8)rise) | (~rising & (Mask8)fall)));
    }
}
} // namespace

void PvSmoothAttack::runIteration()
{
    glideStep();
    readHopIntoFrame();
    analyseFrame(magnitude.data, kBins);

    followEnvelope(magnitude.data, spectralEnvelope.data, attack, decay);
    synthesise(spectralEnvelope.data, kBins);
    crossfadeWithPrevious();
    seamBegin();
    seamEnd();

    float* emitted = currentFrame();
    flipSelectors();
    slideFrame();
    output.write(emitted, analysisHop);
}
