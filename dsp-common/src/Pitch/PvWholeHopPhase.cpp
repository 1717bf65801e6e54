/*
 * Advances synthesis phases with complex products when the synthesis hop is one or two analysis
 * hops. Adding a whole multiple of the analysis advance keeps synthesis phase minus m times
 * analysis phase constant apart from full turns, so begin() stores that offset as a rotation. Then
 * takeFrame() keeps unit vectors of a spectrum and synthesise() rotates them, squared when m is 2,
 * before restoring length. end() converts back to angles and has to follow a takeFrame(), whose
 * vectors it reads.
 */
#include "Pitch/PvWholeHopPhase.h"

#include "Core/FastTrig.h"
#include "Core/TargetClones.h"
#include "Core/VectorLanes.h"

#include <cassert>
#include <cstdint>
#include <initializer_list>

namespace
{
using vectorlanes::Lanes8;
typedef int32_t Mask8 __attribute__((vector_size(32)));

// Below this magnitude a bin's direction is noise (and 1 / |X| could
// overflow): its unit vector is taken as 1 + 0i, the angle atan2(0, 0) gives.
constexpr float kSilentBin = 1e-30f;

__attribute__((always_inline)) inline Lanes8 pick(Mask8 where, Lanes8 a, Lanes8 b)
{
    return (Lanes8)((where & (Mask8)a) | (~where & (Mask8)b));
}

MIVO_VECTOR_CLONES void unitVectors(const float* re, const float* im, const float* magnitude, float* ure, float* uim,
                                    int bins)
{
    const Lanes8 zero = {};
    const Lanes8 tiny = zero + kSilentBin;
    const Lanes8 one = zero + 1.0f;
    for (int k = 0; k < bins; k += 8)
    {
        const Lanes8 h = vectorlanes::load8(magnitude + k);
        const Mask8 heard = h > tiny;
        // The packed spectrum is twice the DFT: its length is 2 |X|.
        const Lanes8 s = 0.5f / pick(heard, h, tiny);
        // A magnitude of 2 comes with a packed length of 4, so s is 0.25 and the result has length
        // 1.
        vectorlanes::store8(ure + k, pick(heard, vectorlanes::load8(re + k) * s, one));
        vectorlanes::store8(uim + k, pick(heard, vectorlanes::load8(im + k) * s, zero));
    }
}

// re + i im = 2 |A| v w, with v the analysis unit vector u (m = 1) or its
// square (m = 2), and w the offset.
MIVO_VECTOR_CLONES void rotate(const float* magnitude, const float* ure, const float* uim, const float* wre,
                               const float* wim, float* re, float* im, int bins, bool squared)
{
    for (int k = 0; k < bins; k += 8)
    {
        Lanes8 a = vectorlanes::load8(ure + k);
        Lanes8 b = vectorlanes::load8(uim + k);
        if (squared)
        {
            // Squaring doubles the angle without any trigonometry: 0.6 + 0.8i becomes -0.28 +
            // 0.96i.
            const Lanes8 a2 = a * a - b * b;
            b = 2.0f * a * b;
            a = a2;
        }
        const Lanes8 c = vectorlanes::load8(wre + k);
        const Lanes8 d = vectorlanes::load8(wim + k);
        const Lanes8 rho = 2.0f * vectorlanes::load8(magnitude + k);
        vectorlanes::store8(re + k, rho * (a * c - b * d));
        vectorlanes::store8(im + k, rho * (a * d + b * c));
    }
}
} // namespace

PvWholeHopPhase::PvWholeHopPhase(int binCount) : bins(binCount)
{
    // The loops above load and store eight bins at a time, so a remainder would run past the
    // buffers.
    assert(bins % 8 == 0);
    for (AutoBuffer* b : {&unitRe, &unitIm, &turnRe, &turnIm, &offset})
        b->resizeTo(bins);
}

void PvWholeHopPhase::begin(int multiple, const float* synthesisPhase, const float* previousPhase)
{
    m = multiple;
    float* c = offset.data;
    // With m = 2, a synthesis phase of 1.0 and an analysis phase of 0.3 leave 0.4; a next analysis
    // phase of 0.5 then gives 1.4, the same as 1.0 plus twice the advance of 0.2.
    for (int k = 0; k < bins; ++k)
        c[k] = synthesisPhase[k] - static_cast<float>(m) * previousPhase[k];
    fast_trig::wrapPhase(c, bins);
    fast_trig::sincos(c, turnIm.data, turnRe.data, bins);
}

void PvWholeHopPhase::end(float* previousPhase, float* synthesisPhase)
{
    fast_trig::atan2(unitIm.data, unitRe.data, previousPhase, bins);
    for (int k = 0; k < bins; ++k)
        synthesisPhase[k] = static_cast<float>(m) * previousPhase[k] + offset.data[k];
    fast_trig::wrapPhase(synthesisPhase, bins);
    synthesisPhase[0] = 0.0f;
    m = 0;
}

void PvWholeHopPhase::takeFrame(const float* re, const float* im, const float* magnitude)
{
    unitVectors(re, im, magnitude, unitRe.data, unitIm.data, bins);
}

void PvWholeHopPhase::synthesise(const float* magnitude, float* re, float* im) const
{
    rotate(magnitude, unitRe.data, unitIm.data, turnRe.data, turnIm.data, re, im, bins, m == 2);
    // Bin 0 is written as a real value, matching the phase of 0 that the angle path gives it.
    re[0] = 2.0f * magnitude[0];
    im[0] = 0.0f;
}
