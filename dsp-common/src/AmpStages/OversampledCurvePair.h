#pragma once

#include "Core/AutoBuffer.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Oversampling/FiltAliasing.h"

// Two waveshaping curves in series at twice the sample rate: upsample, anti-
// alias filter, first curve, DC blocker (optional), whatever the owner runs
// between the curves, second curve, anti-alias filter, decimate. The curves
// add harmonics far above the band; running them at the doubled rate keeps
// those out of the audible range. Shared by the preamp frame and the fixed
// amplifier models.
class OversampledCurvePair
{
public:
    static constexpr int kFactor = 2;

    // Work buffer sized for the longest piece of a block.
    OversampledCurvePair();

    // Anti-alias tables for LibCommon::sampleRate; call after every rate change.
    void setUpForRate();
    // The blocker between the curves: designed at `designHz` against the base
    // rate, so it acts at kFactor times that; off leaves it out of the chain.
    void setBlocker(float designHz);
    void removeBlocker() { blocking = false; }
    // The blocker with its pole set directly, whatever the rate.
    void setBlockerPole(float pole)
    {
        blocker.DCBlockSet(pole);
        blocking = true;
    }

    // io holds n base-rate samples in and out (n at most kMaxChunkSamples).
    // between(w, m) and second(w, m) run on the m = 2n oversampled samples.
    template <typename Between, typename Second>
    void run(float* io, int n, Between&& between, Second&& second)
    {
        runShaped(io, n, [&](float* w, int m) {
            firstCurve.vDSP_poly4BiasProcess(w, w, m);
            if (blocking)
                blocker.DCBlockProcess(w, w, m);
            between(w, m);
            second(w, m);
        });
    }
    // run() of this (left) and `right` side by side: between(wL, wR, m) and
    // second(wL, wR, m) run both channels' steps; every curve, filter and
    // blocker keeps to its own channel, so each gives run()'s samples.
    template <typename BetweenPair, typename SecondPair>
    void runPair(OversampledCurvePair& right, float* ioL, float* ioR, int n, BetweenPair&& between,
                 SecondPair&& second)
    {
        runPairShaped(right, ioL, ioR, n, [&](float* wL, float* wR, int m) {
            firstCurves(right, wL, wR, m);
            blockers(right, wL, wR, m);
            between(wL, wR, m);
            second(wL, wR, m);
        });
    }
    template <typename BetweenPair>
    void runPair(OversampledCurvePair& right, float* ioL, float* ioR, int n, BetweenPair&& between)
    {
        runPair(right, ioL, ioR, n, between, [&](float* wL, float* wR, int m) { secondCurves(right, wL, wR, m); });
    }
    void runPair(OversampledCurvePair& right, float* ioL, float* ioR, int n)
    {
        runPair(right, ioL, ioR, n, [](float*, float*, int) {});
    }
    // runPair with `count` sections per channel between the curves; the
    // blockers run as the first step of the sections' pass (the same samples).
    void runPairThroughSections(OversampledCurvePair& right, float* ioL, float* ioR, int n,
                                FiltBiquad* const* sectionsL, FiltBiquad* const* sectionsR, int count)
    {
        runPairShaped(right, ioL, ioR, n, [&](float* wL, float* wR, int m) {
            firstCurves(right, wL, wR, m);
            if (blocking && right.blocking)
            {
                FiltBiquad::processCascadeAfterBlockerPair(blocker, right.blocker, sectionsL, sectionsR, count, wL,
                                                           wR, wL, wR, m);
            }
            else
            {
                blockers(right, wL, wR, m);
                FiltBiquad::processCascadePair(sectionsL, sectionsR, count, wL, wR, wL, wR, m);
            }
            secondCurves(right, wL, wR, m);
        });
    }
    // Any shaping of the m = 2n oversampled samples between the anti-alias
    // filters, for owners with curves of their own.
    template <typename Shape>
    void runShaped(float* io, int n, Shape&& shape)
    {
        const int m = n * kFactor;
        float* w = work.growTo(m);
        aa1.upSampleHeld(io, w, kFactor, n);
        shape(w, m);
        aa2.firDecimate(w, io, kFactor, n);
    }
    template <typename Between>
    void run(float* io, int n, Between&& between)
    {
        run(io, n, between, [this](float* w, int m) { secondCurve.vDSP_poly4BiasProcess(w, w, m); });
    }
    void run(float* io, int n)
    {
        run(io, n, [](float*, int) {});
    }

    // Filter histories back to rest; the curves hold no state.
    void reset();

    AudioNonLinearCurve firstCurve, secondCurve;
    FiltOnePole blocker;

private:
    // Upsample both channels, shape(wL, wR, m), decimate both.
    template <typename ShapePair>
    void runPairShaped(OversampledCurvePair& right, float* ioL, float* ioR, int n, ShapePair&& shape)
    {
        const int m = n * kFactor;
        float* wL = work.growTo(m);
        float* wR = right.work.growTo(m);
        aa1.upSampleHeld(ioL, wL, kFactor, n);
        right.aa1.upSampleHeld(ioR, wR, kFactor, n);
        shape(wL, wR, m);
        aa2.firDecimate(wL, ioL, kFactor, n);
        right.aa2.firDecimate(wR, ioR, kFactor, n);
    }
    void firstCurves(OversampledCurvePair& right, float* wL, float* wR, int m)
    {
        firstCurve.vDSP_poly4BiasProcess(wL, wL, m);
        right.firstCurve.vDSP_poly4BiasProcess(wR, wR, m);
    }
    void secondCurves(OversampledCurvePair& right, float* wL, float* wR, int m)
    {
        secondCurve.vDSP_poly4BiasProcess(wL, wL, m);
        right.secondCurve.vDSP_poly4BiasProcess(wR, wR, m);
    }
    // Each channel's blocker, when it has one.
    void blockers(OversampledCurvePair& right, float* wL, float* wR, int m)
    {
        if (blocking && right.blocking)
        {
            FiltOnePole::DCBlockProcessPair(blocker, right.blocker, wL, wR, wL, wR, m);
            return;
        }
        if (blocking)
            blocker.DCBlockProcess(wL, wL, m);
        if (right.blocking)
            right.blocker.DCBlockProcess(wR, wR, m);
    }

    FiltAliasing aa1, aa2;
    AutoBuffer work;
    bool blocking = true;
};
