/*
 * Runs second-order sections alone, in cascades, in stereo pairs and joined with DC blockers.
 * Every design passes through apply, which keeps the exact double coefficients beside a rounded
 * float set for the block chain. Filter memory is separate from the coefficients, so a re-design
 * in mid-stream carries on from the old memory. A run works on its own copy of the state, which
 * must be handed back when the block ends.
 */
#include "Filters/FiltBiquad.h"

#include "Core/VectorOps.h"
#include "Filters/FiltBiquadCascade.h"
#include "Filters/SectionChainPass.h"

FiltBiquad::FiltBiquad()
{
    apply(BiquadCoeffsD{});
}

void FiltBiquad::apply(const BiquadCoeffsD& e)
{
    // Whatever set is installed here may not be the gliding peak, so setFixPKGain must design
    // again. That method raises the flag itself after its call.
    peakDesigned = false;
    exact = e;
    const BiquadCoeffs c = biquad::rounded(e);
    current = c;
    blockCoeffs[0] = c.b0;
    blockCoeffs[1] = c.b1;
    blockCoeffs[2] = c.b2;
    blockCoeffs[3] = c.a1;
    blockCoeffs[4] = c.a2;
}

void FiltBiquad::setPK(float gainDb, float f, float q)
{
    // As in the other designs, the sample rate is read at the call; after a rate change the setter
    // has to be called again.
    apply(biquad::exact::peak(gainDb, f, q, sampleRate));
}

void FiltBiquad::setLP(float gainDb, float f, float q)
{
    apply(biquad::exact::lowPass(gainDb, f, q, sampleRate));
}

void FiltBiquad::setHP(float gainDb, float f, float q)
{
    apply(biquad::exact::highPass(gainDb, f, q, sampleRate));
}

void FiltBiquad::setBP(float gainDb, float f, float q)
{
    apply(biquad::exact::bandPass(gainDb, f, q, sampleRate));
}

void FiltBiquad::setLS(float gainDb, float f, float slope4)
{
    apply(biquad::exact::lowShelf(gainDb, f, slope4, sampleRate));
}

void FiltBiquad::setHS(float gainDb, float f, float slope4)
{
    apply(biquad::exact::highShelf(gainDb, f, slope4, sampleRate));
}

// Stores the shape only: the running coefficients stay until the next setFixPKGain, which the
// cleared flag forces to design even when its gain is at rest.
void FiltBiquad::setFixPK(float f, float q)
{
    fixedPeak = biquad::peakShape(f, q, sampleRate);
    peakDesigned = false;
}

// Each call moves the gain 1% of the remaining way, so the glide's speed depends on how often it
// is called. From 0 toward 6 dB the first steps give 0.06 and 0.1194. The result tells whether the
// gain moved; a first design at an unchanged gain installs coefficients yet returns false.
bool FiltBiquad::setFixPKGain(float gainDb)
{
    const double now = peakGainDb;
    // Rounding to float ends the glide: once 1% of the distance is too small to change the stored
    // gain, next equals it, possibly a little short of the target.
    const float next = static_cast<float>(now + 0.01 * (static_cast<double>(gainDb) - now));
    // A glide at rest asks for the design it already has: skip the power and divisions.
    const bool moved = !(next == peakGainDb);
    if (!moved && peakDesigned)
        return false;
    peakGainDb = next;
    apply(biquad::exact::peakFromShape(fixedPeak, peakGainDb));
    // Has to follow apply, which clears the flag.
    peakDesigned = true;
    return moved;
}

void FiltBiquad::setSH(double low, double high, double fc)
{
    apply(biquad::exact::firstOrderShelf(low, high, fc, sampleRate));
}

void FiltBiquad::setCoeffs(float b0, float b1, float b2, float a1, float a2)
{
    // The values must already be divided by a0. The exact set keeps them as given; only the
    // rounded set is moved inside the stability triangle.
    apply(BiquadCoeffsD{b0, b1, b2, a1, a2});
}

// Unlike reset, this also drops the design, the peak shape and the glide, so the next glide starts
// from 0 dB and needs setFixPK first.
void FiltBiquad::resetToPassThrough()
{
    apply(BiquadCoeffsD{});
    s1 = s2 = 0.0;
    inHistory[0] = inHistory[1] = 0.0f;
    outHistory[0] = outHistory[1] = 0.0f;
    fixedPeak = PeakShape{};
    peakGainDb = 0.0f;
}

// Clears the memory of both the sample path and the block path; coefficients and the gliding gain
// stay.
void FiltBiquad::reset()
{
    s1 = s2 = 0.0;
    inHistory[0] = inHistory[1] = 0.0f;
    outHistory[0] = outHistory[1] = 0.0f;
}

void FiltBiquad::process(const float* in, float* out, int n)
{
    // One coefficient set for the whole block, even if a re-design lands meanwhile.
    SampleRun run = sampleRun();
    for (int i = 0; i < n; ++i)
        out[i] = run.step(in[i]);
    // Without this the next block would start from the memory this one began with.
    endSampleRun(run);
}

namespace
{
// The DC blockers of both channels as one step of a pass.
struct BlockerPair
{
    FiltOnePole::DcBlockerRun left, right;
    void step(float l, float r, float& outL, float& outR)
    {
        outL = left.step(l);
        outR = right.step(r);
    }
};

// After a pass that may have taken both channels' blockers in: their states
// back from the pass, or, when no pass ran, the blockers without sections
// (both sides none) or each channel on its own through `single`.
template <typename Single>
void finishBlockerPair(bool ran, const BlockerPair& run, FiltOnePole& blockerL, FiltOnePole& blockerR,
                       FiltBiquad* const* left, FiltBiquad* const* right, int count, const float* inL,
                       const float* inR, float* outL, float* outR, int n, Single single)
{
    if (ran)
    {
        blockerL.endDcBlockerRun(run.left);
        blockerR.endDcBlockerRun(run.right);
    }
    else if (biquadrun::liveSections(left, count) == 0 && biquadrun::liveSections(right, count) == 0)
    {
        // No section has work on either side, so only the blockers run, still as a pair.
        FiltOnePole::DCBlockProcessPair(blockerL, blockerR, inL, inR, outL, outR, n);
    }
    else
    {
        // At least one side has live sections but no joint pass ran; each channel now picks its
        // own way.
        single(blockerL, left, inL, outL);
        single(blockerR, right, inR, outR);
    }
}
} // namespace

void FiltBiquad::processCascade(FiltBiquad* const* sections, int count, const float* in, float* out, int n)
{
    biquadrun::AsItIs asItIs;
    // A false result means no pass wrote the output, so the input still has to be copied, unless
    // it is already in place.
    if (!runCascade(sections, count, in, out, n, asItIs, asItIs) && in != out)
        vops::copy(in, out, n);
}

void FiltBiquad::processCascadeAfterBlocker(FiltOnePole& blocker, FiltBiquad* const* sections, int count,
                                            const float* in, float* out, int n)
{
    // The blocker becomes the step ahead of the sections, sparing a second loop over the block. If
    // no pass runs, this copy is dropped and the blocker filters from its own untouched state, so
    // it never advances twice.
    FiltOnePole::DcBlockerRun run = blocker.dcBlockerRun();
    biquadrun::AsItIs asItIs;
    if (runCascade(sections, count, in, out, n, run, asItIs))
        blocker.endDcBlockerRun(run);
    else
        blocker.DCBlockProcess(in, out, n);
}

void FiltBiquad::processCascadeBeforeBlocker(FiltBiquad* const* sections, int count, FiltOnePole& blocker,
                                             const float* in, float* out, int n)
{
    FiltOnePole::DcBlockerRun run = blocker.dcBlockerRun();
    biquadrun::AsItIs asItIs;
    // Here the blocker takes the last place, after the sections; the fallback is the same because
    // without a pass only the blocker is left to run.
    if (runCascade(sections, count, in, out, n, asItIs, run))
        blocker.endDcBlockerRun(run);
    else
        blocker.DCBlockProcess(in, out, n);
}

void FiltBiquad::processCascadePair(FiltBiquad* const* left, FiltBiquad* const* right, int count, const float* inL,
                                    const float* inR, float* outL, float* outR, int n)
{
    biquadrun::AsItIs asItIs;
    // Both channels go through one loop where possible; otherwise each is filtered alone, with its
    // own copy fallback.
    if (runCascadePair(left, right, count, inL, inR, outL, outR, n, asItIs, asItIs))
        return;
    processCascade(left, count, inL, outL, n);
    processCascade(right, count, inR, outR, n);
}

void FiltBiquad::processCascadeAfterBlockerPair(FiltOnePole& blockerL, FiltOnePole& blockerR,
                                                FiltBiquad* const* left, FiltBiquad* const* right, int count,
                                                const float* inL, const float* inR, float* outL, float* outR, int n)
{
    BlockerPair run{blockerL.dcBlockerRun(), blockerR.dcBlockerRun()};
    biquadrun::AsItIs asItIs;
    const bool ran = runCascadePair(left, right, count, inL, inR, outL, outR, n, run, asItIs);
    // The lambda is reached only when the joint pass did not run, so the blocker states are still
    // those from before the block.
    finishBlockerPair(ran, run, blockerL, blockerR, left, right, count, inL, inR, outL, outR, n,
                      [&](FiltOnePole& blocker, FiltBiquad* const* sections, const float* in, float* out) {
                          processCascadeAfterBlocker(blocker, sections, count, in, out, n);
                      });
}

void FiltBiquad::processCascadeBeforeBlockerPair(FiltBiquad* const* left, FiltBiquad* const* right, int count,
                                                 FiltOnePole& blockerL, FiltOnePole& blockerR, const float* inL,
                                                 const float* inR, float* outL, float* outR, int n)
{
    BlockerPair run{blockerL.dcBlockerRun(), blockerR.dcBlockerRun()};
    biquadrun::AsItIs asItIs;
    // The run sits in the last position, and the fallback lambda keeps that same order of
    // sections, then blocker.
    const bool ran = runCascadePair(left, right, count, inL, inR, outL, outR, n, asItIs, run);
    finishBlockerPair(ran, run, blockerL, blockerR, left, right, count, inL, inR, outL, outR, n,
                      [&](FiltOnePole& blocker, FiltBiquad* const* sections, const float* in, float* out) {
                          processCascadeBeforeBlocker(sections, count, blocker, in, out, n);
                      });
}

// Filters through the sections in groups of at most kLanes, each group making one pass over the
// block. A section may appear only once in a group, because states are loaded before the pass and
// stored after it.
void FiltBiquad::vDSP_processChain(FiltBiquad* const* sections, int count, const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    if (count <= 0 && in != out)
        vops::copy(in, out, n);
    const float* source = in;
    for (int first = 0; first < count; first += sectionchain::kLanes)
    {
        const int group = count - first < sectionchain::kLanes ? count - first : sectionchain::kLanes;
        sectionchain::Lanes lanes{};
        for (int j = 0; j < group; ++j)
        {
            const FiltBiquad& s = *sections[first + j];
            lanes.c0[j] = s.blockCoeffs[0], lanes.c1[j] = s.blockCoeffs[1], lanes.c2[j] = s.blockCoeffs[2];
            lanes.d1[j] = s.blockCoeffs[3], lanes.d2[j] = s.blockCoeffs[4];
            // Slot 0 of each history goes to the x2 or y2 lane and slot 1 to x1 or y1; the store
            // after the pass must mirror this.
            lanes.x2[j] = s.inHistory[0], lanes.x1[j] = s.inHistory[1];
            lanes.y2[j] = s.outHistory[0], lanes.y1[j] = s.outHistory[1];
        }
        sectionchain::run(lanes, group, source, out, n);
        // Later groups filter the previous group's result in place; reading from in again would
        // lose the earlier sections.
        source = out;
        for (int j = 0; j < group; ++j)
        {
            FiltBiquad& s = *sections[first + j];
            s.inHistory[0] = lanes.x2[j], s.inHistory[1] = lanes.x1[j];
            s.outHistory[0] = lanes.y2[j], s.outHistory[1] = lanes.y1[j];
        }
    }
}

void FiltBiquad::vDSP_process(const float* in, float* out, int n)
{
    // The recursion with its two inputs and outputs in registers: through
    // buffers each output was stored and loaded back one sample later. In
    // and out may be the same buffer (each input is read before its output
    // is written).
    BlockRun run = blockRun();
    for (int i = 0; i < n; ++i)
        out[i] = run.step(in[i]);
    // Hands the last two inputs and outputs back, so the next block continues without a break.
    endBlockRun(run);
}
