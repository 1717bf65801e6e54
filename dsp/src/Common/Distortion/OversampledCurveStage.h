#pragma once

#include "Core/AutoBuffer.h"
#include "Core/BlockChunk.h"
#include "Oversampling/FiltAliasing.h"

// A memoryless curve (or a per-sample chain the owner gives) at twice the
// rate, filtered on both sides as the second- and third-generation drives do:
// zero-order-hold up-sampling, an anti-alias FIR, the curve, a second
// anti-alias FIR and decimation to the last sample of each pair. The work
// buffer is sized for the longest piece of a block when the stage is made, so
// run() never allocates.
class OversampledCurveStage
{
public:
    static constexpr int kFactor = 2;

    OversampledCurveStage() { work.growTo(kFactor * kMaxChunkSamples); }

    // Both FIRs for LibCommon::sampleRate; call after every rate change.
    void prepareForRate()
    {
        before.setUpSampleFactor(kFactor);
        after.setUpSampleFactor(kFactor);
    }

    // io holds n base-rate samples in and out (n at most kMaxChunkSamples);
    // curve(w, m) runs in place on the m = 2n oversampled samples.
    template <typename Curve>
    void run(float* io, int n, Curve&& curve)
    {
        if (n <= 0)
            return;
        const int m = kFactor * n;
        float* w = work.growTo(m);
        before.upSampleHeld(io, w, kFactor, n);
        curve(w, m);
        after.firDecimate(w, io, kFactor, n);
    }

    // The FIR histories back to 0.
    void reset()
    {
        before.reset();
        after.reset();
    }

    const FiltAliasing& firstFilter() const { return before; }
    const FiltAliasing& secondFilter() const { return after; }

private:
    FiltAliasing before, after;
    AutoBuffer work;
};
