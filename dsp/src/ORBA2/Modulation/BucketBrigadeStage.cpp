/*
 * Delays a signal by a time that an oscillator sweeps around 20 ms. process() filters a copy of
 * the input at the host rate, resamples it to the internal rate, passes it through the delay line,
 * resamples it back and filters it again. The oscillator, the swing and the line advance once per
 * internal-rate sample, so the sweep speed does not depend on the host rate. prepareForRate() must
 * run before the first block, as it designs the filters and sets the centre delay.
 */
#include "ORBA2/Modulation/BucketBrigadeStage.h"
#include "Core/Glide.h"

#include "Core/BlockChunk.h"
#include "Core/LibCommon.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kBucketBrigadeStageTriangleType = 0;
constexpr float kSwingShare = 0.01f;
// 1 / (1.02 - 1), as float.
constexpr float kSlightScale = 50.0000496f;
constexpr float kBucketBrigadeStageLongestDelay = static_cast<float>(BucketBrigadeStage::kLineLength - 2);
} // namespace

void BucketBrigadeStage::ToneFilters::design()
{
    lowPass.setLP(0.0f, 5000.0f, 0.7f);
    highPass.setHP(0.0f, 40.0f, 0.7f);
    peak.setPK(-25.0f, 10000.0f, 3.0f);
}

void BucketBrigadeStage::ToneFilters::process(float* x, int n)
{
    lowPass.vDSP_process(x, x, n);
    highPass.vDSP_process(x, x, n);
    peak.vDSP_process(x, x, n);
}

void BucketBrigadeStage::ToneFilters::reset()
{
    lowPass.reset();
    highPass.reset();
    peak.reset();
}

bool BucketBrigadeStage::ToneFilters::stateIsFinite() const
{
    return lowPass.stateIsFinite() && highPass.stateIsFinite() && peak.stateIsFinite();
}

BucketBrigadeStage::BucketBrigadeStage()
{
    lfo.reset();
    lfo.setSampleRate(kInternalRate);
    lfo.setType(kBucketBrigadeStageTriangleType);
}

// Makes room for a host block of n samples and its internal-rate counterpart. prepareForRate()
// calls it with the longest chunk, so that blocks up to that length find their room ready.
void BucketBrigadeStage::reserve(int n)
{
    filtered.growTo(n);
    inputFilters.lowPass.reserveBlock(n);
    inputFilters.highPass.reserveBlock(n);
    inputFilters.peak.reserveBlock(n);
    outputFilters.lowPass.reserveBlock(n);
    outputFilters.highPass.reserveBlock(n);
    outputFilters.peak.reserveBlock(n);
    const int t = lineSamplesFor(n);
    lowRate.growTo(t);
    lineOut.growTo(t);
    sweepValues.growTo(t);
}

void BucketBrigadeStage::prepareForRate()
{
    inputFilters.design();
    outputFilters.design();
    resetLine();
    lfo.reset();
    lfo.setSampleRate(kInternalRate);
    lfo.setType(kBucketBrigadeStageTriangleType);
    line.rewind();
    centre = static_cast<float>(0.02 * static_cast<double>(kInternalRate));
    reserve(kMaxChunkSamples);
}

void BucketBrigadeStage::resetLine()
{
    line.reset();
}

// Each filter set and the line are tested separately, so a healthy one keeps its state; the two
// resamplers are reset in any case.
void BucketBrigadeStage::clearBrokenStates()
{
    if (!inputFilters.stateIsFinite())
        inputFilters.reset();
    if (!outputFilters.stateIsFinite())
        outputFilters.reset();
    if (!std::all_of(line.data(), line.data() + line.length(), [](float v) { return std::isfinite(v); }))
        resetLine();
    down.reset();
    up.reset();
}

int BucketBrigadeStage::lineSamplesFor(int n)
{
    // A host block of a sample or two still moves the line by one sample.
    const auto t = static_cast<int>(std::round(static_cast<float>(n) * (kInternalRate / LibCommon::sampleRate)));
    return t > 1 ? t : 1;
}

float BucketBrigadeStage::warped(Warp w, float v)
{
    switch (w)
    {
    case Warp::Slight: return 2.0f * kSlightScale * (std::pow(1.02f, (v + 1.0f) * 0.5f) - 1.0f) - 1.0f;
    case Warp::Base2: return 2.0f * (std::exp2((v + 1.0f) * 0.5f) - 1.0f) - 1.0f;
    default: return v;
    }
}

void BucketBrigadeStage::runLine(const float* in, float* out, int t)
{
    float* v = sweepValues.growTo(t);
    lfo.getVector(v, t);
    for (int j = 0; j < t; ++j)
    {
        const float sweepValue = warped(warp, v[j]);
        swing = gliderule::InFloat::next(swing, swingTarget, kSwingShare);
        // 20 ms +- the swing; held inside the line whatever the settings.
        float d = swing * kInternalRate * sweepValue + centre;
        // Written as a negation so that a NaN delay, which fails every comparison, also becomes 0.
        if (!(d > 0.0f))
            d = 0.0f;
        else if (d > kBucketBrigadeStageLongestDelay)
            d = kBucketBrigadeStageLongestDelay;
        // Writing comes before reading because the delay is counted from the newest sample.
        line.write(in[j]);
        out[j] = line.readHeldBehindNewest(d);
    }
}

void BucketBrigadeStage::process(const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    reserve(n);
    float* h = filtered.growTo(n);
    // The input is copied whole before anything is written to out, so both may be the same buffer.
    std::copy(in, in + n, h);
    inputFilters.process(h, n);
    const int t = lineSamplesFor(n);
    lastT = t;
    const float fs = LibCommon::sampleRate;
    float* u = lowRate.growTo(t);
    float* y = lineOut.growTo(t);
    down.setParameter(0, 0.0f);
    down.setParameter(1, kInternalRate / fs);
    down.process_fixed_outsize(h, u, n, t);
    runLine(u, y, t);
    up.setParameter(0, 0.0f);
    up.setParameter(1, fs / kInternalRate);
    // Asks for exactly n samples, so the output block is filled however t was rounded.
    up.process_fixed_outsize(y, out, t, n);
    outputFilters.process(out, n);
}
