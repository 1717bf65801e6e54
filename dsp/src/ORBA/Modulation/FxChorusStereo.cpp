/*
 * Runs a two-tap modulated delay per channel, then filters, widens and mixes the result with the
 * input. applyParameter turns knob values into plain fields and filter coefficients; processPiece
 * lets Line::run fill a line's chorus buffer for the whole piece and then works through that
 * buffer sample by sample. Delays and depth are kept in samples, so they hold only for the sample
 * rate they were computed with.
 */
#include "ORBA/Modulation/FxChorusStereo.h"

#include "Core/Glide.h"
#include "Tables/Taper.h"

#include <cmath>

namespace
{
constexpr ParameterRow kChorusStereoParameters[FxChorusStereo::Count] = {
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.7f, law::tenths()}, {nullptr, 0.2f, law::tenths()},
};
constexpr int kChorusStereoOrder[FxChorusStereo::Count] = {
    FxChorusStereo::Treble, FxChorusStereo::Bass, FxChorusStereo::Rate, FxChorusStereo::Depth, FxChorusStereo::Width};
} // namespace

FxChorusStereo::FxChorusStereo() : PairChunkFrame(kChorusStereoParameters, Count)
{
    setApplicationOrder(kChorusStereoOrder);
    start();
}

void FxChorusStereo::prepareForRate()
{
    const auto sr = static_cast<double>(sampleRate);
    left.delay.reset();
    left.delay.rewind();
    right.delay.reset();
    right.delay.rewind();
    // At 48 kHz the left taps sit at 1056 and 1152 samples, the right ones at 576 and 672. Full
    // depth moves them by 96, so the shortest right delay is 480.
    left.base[0] = static_cast<float>(0.022 * sr);
    left.base[1] = static_cast<float>(0.024 * sr);
    right.base[0] = static_cast<float>(0.012 * sr);
    right.base[1] = static_cast<float>(0.014 * sr);
}

void FxChorusStereo::applyParameter(int index, float x)
{
    const float db = 24.0f * x - 12.0f;
    switch (index)
    {
    case Treble:
        left.treble.setHS(db, 3000.0f, 4.0f);
        right.treble.setHS(db, 3000.0f, 4.0f);
        break;
    case Bass:
        left.bass.setPK(db, 100.0f, 1.0f);
        right.bass.setPK(db, 100.0f, 1.0f);
        break;
    case Depth: depth = sampleRate * 0.002f * x; break;
    case Width:
        // At 0 both weights are 0.5 and the side part cancels, leaving m on both outputs. At 1
        // they are 1 and 0, so the right output takes m + s and the left m - s.
        widthA = static_cast<float>(0.5 * static_cast<double>(x) + 0.5);
        widthB = static_cast<float>(0.5 - 0.5 * static_cast<double>(x));
        break;
    case Rate:
        left.rate = static_cast<float>(9.0 * static_cast<double>(taperGain(1, x)) + 0.5);
        right.rate = 0.1f * left.rate;
        break;
    default: break;
    }
}

void FxChorusStereo::Line::run(const float* in, int n, float targetDepth)
{
    for (int i = 0; i < n; ++i)
    {
        rateNow = gliderule::InDouble::next(rateNow, rate, 0.01);
        depthNow = gliderule::InDouble::next(depthNow, targetDepth, 0.0005);
        const auto swing = depthNow * static_cast<float>(sweep.cosine(rateNow));
        // The taps move in opposite directions, and both are read before this sample is written,
        // so they see earlier input only.
        chorus[i] = delay.read(base[0] + swing) + delay.read(base[1] - swing);
        sweep.advance(rateNow);
        delay.write(in[i]);
    }
}

void FxChorusStereo::processPiece(float* const* in, float* const* out, int n, bool stereo)
{
    constexpr float o = kWetShare;
    left.run(in[0], n, depth);
    if (!stereo)
    {
        for (int i = 0; i < n; ++i)
            out[0][i] = o * left.filtered(i) + (1.0f - o) * in[0][i];
        return;
    }
    right.run(in[1], n, depth);
    for (int i = 0; i < n; ++i)
    {
        // filtered() advances two filter states, so it must run once per sample and in order; the
        // results are held for reuse below.
        const float wL = left.filtered(i);
        const float wR = right.filtered(i);
        const auto m = static_cast<float>(static_cast<double>(kMid) * static_cast<double>((wL + wR) * 0.5f));
        const auto s = static_cast<float>(static_cast<double>(kSide) * static_cast<double>((wL - wR) * 0.5f));
        out[0][i] = ((1.0f - widthA) * (m + s) + (1.0f - widthB) * (m - s)) * o + (1.0f - o) * in[0][i];
        out[1][i] = (widthA * (m + s) + widthB * (m - s)) * o + (1.0f - o) * in[1][i];
    }
}

void FxChorusStereo::reset()
{
    left.delay.reset();
    right.delay.reset();
    // A non-finite value would keep circulating in a recursive filter, so such a state is cleared
    // while finite ones are kept.
    for (Line* line : {&left, &right})
        for (FiltBiquad* f : {&line->treble, &line->bass})
            if (!f->stateIsFinite())
                f->reset();
}
