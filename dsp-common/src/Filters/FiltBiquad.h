#pragma once

#include "Core/AutoBuffer.h"
#include "Core/LibCommon.h"
#include "Filters/BiquadDesign.h"
#include "Filters/FiltOnePole.h"

// One second-order section with its design functions. Designs read
// LibCommon::sampleRate when they run; an owner re-designs from its own
// onSampleRateChanged. Two independent histories: the per-sample path
// (process, tick; transposed direct form II with double state) and the block
// path (vDSP_process). An owner drives one instance through one of the two.
// The per-sample path runs the design's double coefficients, so a 0 dB
// section is exactly flat and low corners at high rates stay stable; the
// block path runs the rounded float ones (coeffs()).
class FiltBiquad : public LibCommon
{
public:
    FiltBiquad();

    void setPK(float gainDb, float f, float q);
    void setLP(float gainDb, float f, float q);
    void setHP(float gainDb, float f, float q);
    void setBP(float gainDb, float f, float q);
    void setLS(float gainDb, float f, float slope4);
    void setHS(float gainDb, float f, float slope4);
    // Prepares a peak of fixed corner and Q; the coefficients follow the next setFixPKGain.
    void setFixPK(float f, float q);
    // Moves the peak gain 1 % of the way toward gainDb and re-designs the peak
    // (only when the gain moved or another design came between). True when the gain moved.
    bool setFixPKGain(float gainDb);
    // First-order shelf: linear gain `low` at 0 Hz, `high` at rate / 2.
    void setSH(double low, double high, double fc);
    void setCoeffs(float b0, float b1, float b2, float a1, float a2);

    // Pass-through coefficients; clears both histories and the fixed-peak state.
    void resetToPassThrough();
    // Clears both histories; the design (and the fixed peak's gain) stays.
    void reset();
    // False once a non-finite sample has reached either history.
    bool stateIsFinite() const
    {
        return s1 * 0.0 == 0.0 && s2 * 0.0 == 0.0 && inHistory[1] * 0.0f == 0.0f && outHistory[1] * 0.0f == 0.0f
               && inHistory[0] * 0.0f == 0.0f && outHistory[0] * 0.0f == 0.0f;
    }
    // The per-sample history is silent: a pass-through section (b0 = 1,
    // b1 = a1, b2 = a2) would then hand every input on unchanged and stay silent.
    bool perSampleStateIsZero() const { return s1 == 0.0 && s2 == 0.0; }

    // in and out may be the same buffer.
    void process(const float* in, float* out, int n);
    // One sample of process(), inline: loops that feed back every sample
    // call it per sample.
    float tick(float x)
    {
        const double in = x;
        const double y = exact.b0 * in + s1;
        const double z1 = exact.b1 * in + s2 - exact.a1 * y;
        s2 = exact.b2 * in - exact.a2 * y;
        s1 = z1;
        return static_cast<float>(y);
    }
    // The per-sample path taken into another loop: sampleRun(), step() per
    // sample, then endSampleRun(). The same samples as process(), with one
    // coefficient set for the run.
    struct SampleRun
    {
        BiquadCoeffsD c;
        double z1, z2;
        float step(float in)
        {
            const double x = in;
            const double y = c.b0 * x + z1;
            z1 = c.b1 * x + z2 - c.a1 * y;
            z2 = c.b2 * x - c.a2 * y;
            return static_cast<float>(y);
        }
    };
    SampleRun sampleRun() const { return {exact, s1, s2}; }
    void endSampleRun(const SampleRun& run)
    {
        s1 = run.z1;
        s2 = run.z2;
    }
    // Runs `count` sections one after another over a block, as their process()
    // calls in turn would, with the same arithmetic (so the same output to the
    // bit); sample by sample through all of them, so that their recursions
    // overlap instead of each waiting for the block before. in and out may be
    // the same buffer; null sections are skipped.
    static void processCascade(FiltBiquad* const* sections, int count, const float* in, float* out, int n);
    // blocker.DCBlockProcess(in, out, n) then processCascade(sections, count,
    // out, out, n), in one pass: the same samples to the bit.
    static void processCascadeAfterBlocker(FiltOnePole& blocker, FiltBiquad* const* sections, int count,
                                           const float* in, float* out, int n);
    // processCascade(left, count, inL, outL, n) and processCascade(right,
    // count, inR, outR, n) in one pass, the two channels side by side in one
    // register (the same samples to the bit). Each side may run in place; inL
    // may equal inR (one signal into two cascades), and then neither out may
    // be that buffer. Sides with different numbers of live sections run one
    // after the other.
    static void processCascadePair(FiltBiquad* const* left, FiltBiquad* const* right, int count, const float* inL,
                                   const float* inR, float* outL, float* outR, int n);
    // processCascadeAfterBlocker for two channels side by side, as above.
    static void processCascadeAfterBlockerPair(FiltOnePole& blockerL, FiltOnePole& blockerR,
                                               FiltBiquad* const* left, FiltBiquad* const* right, int count,
                                               const float* inL, const float* inR, float* outL, float* outR,
                                               int n);
    // processCascade(sections, count, in, out, n) then
    // blocker.DCBlockProcess(out, out, n), in one pass: the same samples to the bit.
    static void processCascadeBeforeBlocker(FiltBiquad* const* sections, int count, FiltOnePole& blocker,
                                            const float* in, float* out, int n);
    // processCascadeBeforeBlocker for two channels side by side, as processCascadePair.
    static void processCascadeBeforeBlockerPair(FiltBiquad* const* left, FiltBiquad* const* right, int count,
                                                FiltOnePole& blockerL, FiltOnePole& blockerR, const float* inL,
                                                const float* inR, float* outL, float* outR, int n);
    // processCascade with entry.step(x) taking each input sample before the
    // first section: the same samples as the step over the block, then the
    // cascade. Defined in Filters/FiltBiquadCascade.h.
    template <typename Entry>
    static void processCascadeAfter(Entry& entry, FiltBiquad* const* sections, int count, const float* in, float* out,
                                    int n);
    // processCascadePair with entry.step(l, r, outL, outR) taking each pair of
    // input samples before the first section (its recursion overlaps the
    // sections'): the same samples as the step over the block, then the
    // cascades. Defined in Filters/FiltBiquadCascade.h.
    template <typename Entry>
    static void processCascadePairAfter(Entry& entry, FiltBiquad* const* left, FiltBiquad* const* right, int count,
                                        const float* inL, const float* inR, float* outL, float* outR, int n);
    // Block path; allocates nothing. in and out may be the same buffer.
    void vDSP_process(const float* in, float* out, int n);
    // The block path taken into another loop sample by sample: blockRun(),
    // step() per sample, then endBlockRun(). The same samples as
    // vDSP_process; a loop that steps several sections (or other recursions)
    // lets them overlap instead of each waiting for the one before.
    struct BlockRun
    {
        float b0, b1, b2, a1, a2;
        float x1, x2, y1, y2;
        float step(float x)
        {
            const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    BlockRun blockRun() const
    {
        return {blockCoeffs[0], blockCoeffs[1], blockCoeffs[2], blockCoeffs[3], blockCoeffs[4],
                inHistory[1],   inHistory[0],   outHistory[1],  outHistory[0]};
    }
    void endBlockRun(const BlockRun& run)
    {
        inHistory[0] = run.x2;
        inHistory[1] = run.x1;
        outHistory[0] = run.y2;
        outHistory[1] = run.y1;
    }
    // vDSP_process of `count` sections one after another, run in one pass
    // (Filters/SectionChainPass.h), so that their recursions overlap: the same
    // samples and block histories to the bit; allocates nothing. in and out
    // may be the same buffer.
    static void vDSP_processChain(FiltBiquad* const* sections, int count, const float* in, float* out, int n);
    // Owners announce their block lengths here; the block path runs in
    // registers and needs no room, so nothing is made.
    void reserveBlock(int) {}

    BiquadCoeffs coeffs() const { return current; }
    float fixedPeakGainDb() const { return peakGainDb; }

private:
    void apply(const BiquadCoeffsD& c);
    // The sections in fused passes; the first pass takes each input through
    // entry.step, the last each output through exit.step. False when no
    // section ran. Defined in Filters/FiltBiquadCascade.h.
    template <typename Entry, typename Exit>
    static bool runCascade(FiltBiquad* const* sections, int count, const float* in, float* out, int n, Entry& entry,
                           Exit& exit);
    // runCascade for two channels; false (nothing run) when the sides differ
    // in their number of live sections or have none.
    template <typename Entry, typename Exit>
    static bool runCascadePair(FiltBiquad* const* left, FiltBiquad* const* right, int count, const float* inL,
                               const float* inR, float* outL, float* outR, int n, Entry& entry, Exit& exit);

    BiquadCoeffs current;
    BiquadCoeffsD exact;
    float blockCoeffs[5]; // b0, b1, b2, a1, a2: the order of the block routine
    double s1 = 0.0, s2 = 0.0;
    PeakShape fixedPeak;
    float peakGainDb = 0.0f;
    bool peakDesigned = false; // the coefficients are fixedPeak at peakGainDb
    float inHistory[2] = {0.0f, 0.0f};  // x[n-2], x[n-1] of the previous block
    float outHistory[2] = {0.0f, 0.0f}; // y[n-2], y[n-1]
};
