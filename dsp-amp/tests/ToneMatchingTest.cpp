// "mivo.toneMatching": the command codes and their state machine, binary and
// realtime data, the rate conversion of a stored FIR, and the audio path.
#include "CabTestSupport.h"
#include "ToneMatchTestSupport.h"
#include "ToneMatching/ToneMatching.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace tone_matching_test
{
using cabtest::RateScope;
using namespace tonematchtest;

namespace
{
constexpr int kTaps = ToneMatching::kTaps;
// The byte size of kTaps floats. The tests use it for the spectra as well as for the FIR.
constexpr int kBytes = ToneMatching::kFirBytes;

// Commands travel as an ordinary parameter value: code 300 is sent as 0.3.
void command(ToneMatching& fx, int code)
{
    fx.setParameter(ToneMatching::Command, static_cast<float>(code) / 1000.0f);
}

// Takes the taps by value because setBinaryData wants a pointer to mutable data. The size follows
// the vector, so a vector of another length reaches the block with its real size.
bool loadFir(ToneMatching& fx, std::vector<float> h)
{
    return fx.setBinaryData(0, h.data(), static_cast<int>(h.size() * sizeof(float)));
}

// A smooth 2048-tap filter with its energy at the start (a matching FIR's shape).
std::vector<float> decayingFir()
{
    std::vector<float> h = cabtest::noise(kTaps, 11);
    // Two one-pole low-passes near 200 Hz: a linear-interpolation conversion
    // then keeps the shape, and only the length changes.
    float a = 0.0f, b = 0.0f;
    for (int i = 0; i < kTaps; ++i)
    {
        // Each step keeps 0.97 of the old value, which puts the corner near 0.03 * 44100 / (2 pi),
        // about 210 Hz. The second line filters the first one's result, so their order matters.
        a = 0.97f * a + 0.03f * h[static_cast<size_t>(i)];
        b = 0.97f * b + 0.03f * a;
        // At the last tap the envelope is exp(-2047 / 300), about 0.001. Stretching the filter to
        // a higher rate therefore pushes almost no energy past the end.
        h[static_cast<size_t>(i)] = b * std::exp(-static_cast<float>(i) / 300.0f);
    }
    return h;
}

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. After a
// failed read the caller gets the zeros the vector started with.
std::vector<float> realtime(ToneMatching& fx, int id)
{
    std::vector<float> v(kTaps);
    EXPECT_TRUE(fx.getRealtimeData(id, v.data(), kBytes));
    return v;
}

// Runs both channels (the same input) through the block, past its power fade first.
class Stereo
{
public:
    // The 4096 zeros use up the power fade in 16 blocks of 256, so later runs are not scaled by
    // it. Construct this before sending commands that start a capture, or the zeros are captured
    // too. The effect is held by reference and must outlive this object.
    explicit Stereo(ToneMatching& effect) : fx(effect)
    {
        fx.powerOn(true);
        run(std::vector<float>(4096, 0.0f));
    }
    // Feeds the input in blocks and returns the left output; the right one is left in lastRight
    // until the next run replaces it.
    std::vector<float> run(const std::vector<float>& input, int block = 256)
    {
        std::vector<float> out(input.size()), right(input.size());
        for (size_t at = 0; at < input.size(); at += static_cast<size_t>(block))
        {
            // The last block may be shorter: 3000 samples in blocks of 441 end with one of 354.
            const int n = static_cast<int>(std::min(input.size() - at, static_cast<size_t>(block)));
            // Each block works on its own copies, since process gets mutable input pointers and
            // the caller's input is const.
            std::vector<float> l(input.begin() + static_cast<long>(at), input.begin() + static_cast<long>(at) + n);
            std::vector<float> r = l;
            float* ins[2] = {l.data(), r.data()};
            float* outs[2] = {out.data() + at, right.data() + at};
            IFxCommon::ProcessParam p{2, n, ins, outs, ins};
            fx.process(p);
        }
        lastRight = right;
        return out;
    }
    std::vector<float> lastRight;

private:
    ToneMatching& fx;
};
} // namespace

TEST(ToneMatching, CommandCodesAreTheSinglePrecisionProductTruncated)
{
    struct Case
    {
        float value;
        int code;
    };
    // NaN, infinity and 1e9 have to be caught before the conversion to int: 1e9 times 1000 does
    // not fit an int, and such a conversion is undefined in C++.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The nearest float to 0.102 lies just below it. Its exact product with 1000 is about
    // 101.999998, which would truncate to 101; the product rounded to float is 102. Computing in
    // double would thus break some codes.
    for (const Case c : {Case{0.3f, 300}, Case{0.102f, 102}, Case{0.1f, 100}, Case{0.101f, 101}, Case{0.2f, 200},
                         Case{0.201f, 201}, Case{0.202f, 202}, Case{0.4f, 400}, Case{0.0f, 0}, Case{nan, -1},
                         Case{std::numeric_limits<float>::infinity(), -1}, Case{1e9f, -1}})
        EXPECT_EQ(ToneMatching::commandCode(c.value), c.code) << c.value;
}

TEST(ToneMatching, CommandsFollowTheStateMachine)
{
    using S = ToneMatching::State;
    using M = FreqResponseDiff::ModeIndex;
    // The codes are sent in order to a new block; the other fields are what must hold after the
    // last one.
    struct Case
    {
        const char* what;
        std::vector<int> codes;
        S state;
        M mode;
        bool firValid;
    };
    // In the designing rows, 202 leaves the source state, 100 returns to it and starts the source
    // capture, 200 starts the target capture, and 300 then finds both started. No audio runs in
    // this test, so starting a capture is enough for 300 to design.
    const std::vector<Case> cases = {
        {"a new block captures the source and ignores 100", {100}, S::CapturingSource, M::Idle, false},
        {"202 then 100 starts the source capture", {202, 100}, S::CapturingSource, M::CaptureSource, false},
        {"101 freezes only in state 0", {202, 101}, S::PreviewingTarget, M::Idle, false},
        {"101 in state 0", {101}, S::CapturingSource, M::FreezeSource, false},
        {"200 starts the target capture", {200}, S::CapturingTarget, M::CaptureTarget, false},
        {"201 freezes without leaving state 1", {200, 201}, S::CapturingTarget, M::FreezeTarget, false},
        {"201 outside state 1 does nothing", {202, 201}, S::PreviewingTarget, M::Idle, false},
        {"a second 200 does nothing", {200, 201, 200}, S::CapturingTarget, M::FreezeTarget, false},
        {"300 before both captures does nothing", {200, 300}, S::CapturingTarget, M::CaptureTarget, false},
        {"300 without a source capture", {202, 300}, S::PreviewingTarget, M::Idle, false},
        {"300 after both captures designs", {202, 100, 200, 300}, S::Designed, M::Compute, true},
        {"400 applies", {202, 100, 200, 300, 400}, S::Matching, M::Compute, true},
        {"400 before any FIR", {400}, S::Matching, M::Idle, false},
        {"0 idles", {200, 0}, S::Idle, M::CaptureTarget, false},
        {"other codes are only stored", {200, 102, 250, 999}, S::CapturingTarget, M::CaptureTarget, false},
    };
    RateScope rate(44100.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto fx = std::make_unique<ToneMatching>();
        for (int code : c.codes)
            command(*fx, code);
        EXPECT_EQ(fx->state(), c.state);
        EXPECT_EQ(fx->analyser().mode(), c.mode);
        EXPECT_EQ(fx->firValid(), c.firValid);
        // The parameter reads back the last code even where the state machine ignored it, such as
        // 0.999 for 999.
        EXPECT_FLOAT_EQ(fx->getParameter(ToneMatching::Command), static_cast<float>(c.codes.back()) / 1000.0f);
    }
}

TEST(ToneMatching, DesignsAgainOnlyAfterLeavingTheDesignedState)
{
    RateScope rate(44100.0f);
    auto fx = std::make_unique<ToneMatching>();
    std::vector<float> db(kTaps, -20.0f);
    ASSERT_TRUE(fx->setBinaryData(1, db.data(), kBytes)); // a restored source counts as captured
    // The target lies 12 dB above the source from bin 1200 up, so the design cannot be a flat
    // filter.
    for (int k = 1200; k < kTaps; ++k)
        db[static_cast<size_t>(k)] = -8.0f;
    ASSERT_TRUE(fx->setBinaryData(2, db.data(), kBytes));
    command(*fx, 300);
    ASSERT_EQ(fx->state(), ToneMatching::Designed);
    // A copy, so that the later designs can be compared with it.
    const std::vector<float> first = fx->activeFir();
    EXPECT_EQ(fx->storedFir(), first);
    EXPECT_NE(first, cabtest::impulse(kTaps));

    // A changed target is not designed by a second 300 in state 3, but after 400 it is.
    db.assign(kTaps, -20.0f);
    // Target and source are now equal, so a new design has to differ from the first one.
    ASSERT_TRUE(fx->setBinaryData(2, db.data(), kBytes));
    command(*fx, 300);
    EXPECT_EQ(fx->activeFir(), first);
    // 400 hands the first design to the convolvers and leaves state 3, which is what lets the
    // following 300 design again.
    command(*fx, 400);
    command(*fx, 300);
    EXPECT_NE(fx->activeFir(), first);
    EXPECT_EQ(fx->state(), ToneMatching::Designed);
    // The convolvers keep what 400 gave them until the next 400.
    EXPECT_EQ(std::vector<float>(fx->convolver(0).tapData(), fx->convolver(0).tapData() + kTaps), first);
}

TEST(ToneMatching, BinaryDataTakesExactlyOneFirOrSpectrum)
{
    RateScope rate(44100.0f);
    auto fx = std::make_unique<ToneMatching>();
    // One float longer than a FIR, so the oversized calls below still point at memory that exists.
    std::vector<float> buffer(kTaps + 1, 0.25f);
    EXPECT_EQ(fx->getBinaryDataSize(0), kBytes);
    // Ids 1 and 2 accept spectra through setBinaryData but offer nothing to read back here;
    // spectra are read through getRealtimeData.
    EXPECT_EQ(fx->getBinaryDataSize(1), 0);
    EXPECT_EQ(fx->getBinaryDataSize(2), 0);
    EXPECT_FALSE(fx->getBinaryData(0, buffer.data(), kBytes)) << "no FIR yet";

    struct Refused
    {
        int id;
        void* data;
        int size;
    };
    // Covers a size one byte off either way, one float too many, null data and an unknown id. The
    // size must match exactly, with no truncation or padding.
    for (const Refused r :
         {Refused{0, buffer.data(), kBytes - 1}, Refused{0, buffer.data(), kBytes + 1}, Refused{0, nullptr, kBytes},
          Refused{1, buffer.data(), kBytes + 4}, Refused{2, nullptr, kBytes}, Refused{3, buffer.data(), kBytes}})
    {
        EXPECT_FALSE(fx->setBinaryData(r.id, r.data, r.size)) << r.id << " " << r.size;
        EXPECT_FALSE(fx->firValid());
    }
    std::vector<float> broken = decayingFir();
    // One bad tap is enough to refuse the whole FIR, because a convolution spreads a NaN over the
    // samples that follow.
    broken[100] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(loadFir(*fx, broken)) << "a non-finite FIR would silence the block";

    const std::vector<float> h = decayingFir();
    ASSERT_TRUE(loadFir(*fx, h));
    EXPECT_TRUE(fx->firValid());
    std::vector<float> back(kTaps);
    EXPECT_FALSE(fx->getBinaryData(0, back.data(), kBytes - 4)) << "would write past the buffer";
    ASSERT_TRUE(fx->getBinaryData(0, back.data(), kBytes));
    EXPECT_EQ(back, h);
    EXPECT_EQ(fx->activeFir(), h) << "unknown rate: taken as it is";
}

TEST(ToneMatching, RealtimeDataShowsTheSpectraInDecibels)
{
    RateScope rate(44100.0f);
    auto fx = std::make_unique<ToneMatching>();
    // Id 0 is the source, 1 the target and 2 the ratio of the design.
    for (int id : {0, 1, 2})
        EXPECT_EQ(fx->realtimeDataSize(id), kBytes);
    EXPECT_EQ(fx->realtimeDataSize(3), 0);
    std::vector<float> v(kTaps);
    EXPECT_FALSE(fx->getRealtimeData(3, v.data(), kBytes));
    EXPECT_FALSE(fx->getRealtimeData(0, nullptr, kBytes));
    // The ratio is still zero before a design, and 20 log10(0) is minus infinity, so a reader of
    // this data must expect it.
    for (float x : realtime(*fx, 2))
        ASSERT_EQ(x, -std::numeric_limits<float>::infinity()) << "before any design";

    // Restored spectra read back as given; the caller's data stays as it was.
    std::vector<float> source(kTaps), target(kTaps);
    for (int k = 0; k < kTaps; ++k)
    {
        // Neighbouring bins differ by 0.01 dB, far more than the 1e-4 tolerance below, so data
        // shifted by one bin would show.
        source[static_cast<size_t>(k)] = -30.0f + 0.01f * k;
        target[static_cast<size_t>(k)] = -24.0f;
    }
    const std::vector<float> given = source;
    ASSERT_TRUE(fx->setBinaryData(1, source.data(), kBytes));
    ASSERT_TRUE(fx->setBinaryData(2, target.data(), kBytes));
    EXPECT_EQ(source, given);
    const std::vector<float> s = realtime(*fx, 0), t = realtime(*fx, 1);
    // Through 10^(v/20), times and divided by the window sum, and back: float rounding.
    for (int k = 0; k < kTaps; k += 97)
    {
        EXPECT_NEAR(s[static_cast<size_t>(k)], source[static_cast<size_t>(k)], 1e-4f);
        EXPECT_NEAR(t[static_cast<size_t>(k)], -24.0f, 1e-4f);
    }
    command(*fx, 300);
    // The ratio is exported divided by the window sum too.
    const std::vector<float> d = realtime(*fx, 2);
    const float windowDb = 20.0f * std::log10(fx->analyser().windowSum());
    // At bin 10 the source is -29.9 dB and the target -24 dB, so the ratio is 5.9 dB before the
    // window sum is taken off.
    EXPECT_NEAR(d[10], target[10] - source[10] - windowDb, 1e-3f);
}

TEST(ToneMatching, StoredFirIsBroughtToTheEngineRateWithItsEnergyRatio)
{
    RateScope rate(48000.0f);
    auto fx = std::make_unique<ToneMatching>();
    const std::vector<float> h = decayingFir();
    // The rate is given before the FIR, so the load already converts from 44100 to 48000.
    fx->setParameter(ToneMatching::FirRate, 44100.0f);
    ASSERT_TRUE(loadFir(*fx, h));
    const std::vector<float> converted = fx->activeFir();
    const float gain = fx->firGain();
    double stored = 0.0, resampled = 0.0;
    for (int i = 0; i < kTaps; ++i)
    {
        // Summed in double, so that rounding over 2048 squares stays well below the 1e-4
        // tolerance.
        stored += static_cast<double>(h[static_cast<size_t>(i)]) * h[static_cast<size_t>(i)];
        resampled += static_cast<double>(converted[static_cast<size_t>(i)]) * converted[static_cast<size_t>(i)];
    }
    // The whole decayed response fits in 2048 taps, so the ratio of energies
    // over the kept taps is the gain; a smooth filter stretched by 48/44.1
    // keeps its peak, so the ratio is close to 44100 / 48000 (no square root).
    EXPECT_NEAR(gain, stored / resampled, 1e-4);
    EXPECT_NEAR(gain, 44100.0 / 48000.0, 0.01);
    // The gain is applied as the convolver's level; it is not multiplied into the taps, which is
    // why activeFir and firGain are checked separately.
    EXPECT_FLOAT_EQ(fx->convolver(0).level(), gain);

    // A second conversion does not depend on the first.
    fx->setParameter(ToneMatching::FirRate, 44100.0f);
    EXPECT_EQ(fx->activeFir(), converted);
    EXPECT_EQ(fx->firGain(), gain);

    struct Case
    {
        float firRate;
        const char* what;
    };
    for (const Case c : {Case{-1.0f, "unknown"}, Case{48000.0f, "the engine's rate"}, Case{1e9f, "out of range"},
                         Case{100.0f, "below any recording"}})
    {
        SCOPED_TRACE(c.what);
        // Sets up a real conversion first, so the next line has something to undo. Without it, a
        // rate that was simply ignored could pass.
        fx->setParameter(ToneMatching::FirRate, 44100.0f);
        fx->setParameter(ToneMatching::FirRate, c.firRate);
        EXPECT_EQ(fx->activeFir(), h);
        EXPECT_EQ(fx->firGain(), 1.0f);
        EXPECT_EQ(fx->convolver(1).level(), 1.0f);
        std::vector<float> back(kTaps);
        ASSERT_TRUE(fx->getBinaryData(0, back.data(), kBytes));
        EXPECT_EQ(back, h) << "the stored FIR is kept as loaded";
    }
}

TEST(ToneMatching, ARateChangeConvertsTheDesignFromItsOwnRate)
{
    RateScope rate(44100.0f);
    auto fx = std::make_unique<ToneMatching>();
    std::vector<float> db(kTaps, -20.0f);
    fx->setBinaryData(1, db.data(), kBytes);
    // The target is 10 dB above the source in the lowest 300 bins, which gives a filter that
    // changes visibly when stretched.
    for (int k = 0; k < 300; ++k)
        db[static_cast<size_t>(k)] = -10.0f;
    fx->setBinaryData(2, db.data(), kBytes);
    command(*fx, 300);
    const std::vector<float> designed = fx->activeFir();
    // Parameter 9 stays unknown: the design's rate is the block's own record.
    fx->setSampleRate(96000.0f);
    // The new rate must be set before this call, which is where the design gets converted to it.
    fx->fxOnSampleRateChanged();
    EXPECT_NE(fx->activeFir(), designed);
    // The exact ratio is about 0.46. The loose bound still tells a conversion from the gain of 1
    // that an unconverted FIR has.
    EXPECT_LT(fx->firGain(), 0.6f); // about 44100 / 96000
    // The stored design stays at its own rate, so another rate change can convert from it again.
    EXPECT_EQ(fx->storedFir(), designed);
}

TEST(ToneMatching, SilentCapturesDesignFiniteTaps)
{
    RateScope rate(44100.0f);
    auto fx = std::make_unique<ToneMatching>();
    Stereo io(*fx);
    command(*fx, 202);
    command(*fx, 100);
    // Both captures see only zeros, so a plain target to source ratio would be 0 / 0 and put NaN
    // into the taps.
    io.run(std::vector<float>(40000, 0.0f));
    // 101 has to come before 200, because it freezes the source only in state 0.
    command(*fx, 101);
    command(*fx, 200);
    io.run(std::vector<float>(40000, 0.0f));
    command(*fx, 201);
    command(*fx, 300);
    ASSERT_TRUE(fx->firValid());
    EXPECT_TRUE(allFinite(fx->activeFir()));
}

TEST(ToneMatching, AudioPathFollowsTheState)
{
    RateScope rate(44100.0f);
    const std::vector<float> x = cabtest::noise(3000, 4);
    // The gains expected here fit 30 v - 15 dB: an input gain of 1.0 gives +15 dB, about 5.62
    // times, and an output gain of 0.3 gives -6 dB, about 0.5 times.
    const float plus15 = std::pow(10.0f, 15.0f / 20.0f);
    const float minus6 = std::pow(10.0f, -6.0f / 20.0f);
    // A short filter at the engine rate, so the output can be checked tap by tap.
    std::vector<float> h(kTaps, 0.0f);
    h[0] = 0.5f;
    h[3] = -0.25f;
    h[40] = 0.125f;
    // The reference comes from direct summation, independent of the block's own convolver.
    const std::vector<float> filtered = convolve(x, h, x.size());

    struct Case
    {
        const char* what;
        std::vector<int> codes;
        float wet;
        bool load;
        std::vector<float> expected;
    };
    std::vector<float> gained = x, dryOut = x, mixed(x.size()), filteredOut(x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        gained[i] = x[i] * plus15;
        dryOut[i] = x[i] * minus6;
        // The wet amount mixes dry and filtered signal first, and the output gain scales the sum.
        // The input gain has no part in matching.
        mixed[i] = (0.75f * x[i] + 0.25f * filtered[i]) * minus6;
        filteredOut[i] = filtered[i] * minus6;
    }
    const std::vector<Case> cases = {
        {"capturing the source passes the input", {}, 1.0f, false, x},
        {"capturing the target applies the input gain", {200}, 1.0f, false, gained},
        {"previewing applies the input gain", {202}, 1.0f, false, gained},
        {"designed but not applied passes", {202, 100, 200, 300}, 1.0f, false, x},
        {"matching without a FIR passes", {400}, 1.0f, false, x},
        {"matching filters", {400}, 1.0f, true, filteredOut},
        {"dry matching is the input times the output gain", {400}, 0.0f, true, dryOut},
        {"a quarter wet", {400}, 0.25f, true, mixed},
        {"idle passes", {400, 0}, 1.0f, true, x},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto fx = std::make_unique<ToneMatching>();
        // Both gains are away from 0 dB in every case, so a path that wrongly applies one of them
        // fails.
        fx->setParameter(ToneMatching::InputGain, 1.0f);
        fx->setParameter(ToneMatching::OutputGain, 0.3f);
        fx->setParameter(ToneMatching::Wet, c.wet);
        if (c.load)
        {
            ASSERT_TRUE(loadFir(*fx, h));
        }
        Stereo io(*fx);
        for (int code : c.codes)
            command(*fx, code);
        // 441 is not a power of two, so block edges fall at changing places within the convolver's
        // partitions.
        const std::vector<float> y = io.run(x, 441);
        // Convolution through FFT partitions and float sums: within 1e-5 of the
        // exact sum for signals of about 1; a wrong tap or gain misses by 1e-2.
        for (size_t i = 0; i < x.size(); ++i)
        {
            ASSERT_NEAR(y[i], c.expected[i], 1e-5f) << i;
            ASSERT_NEAR(io.lastRight[i], c.expected[i], 1e-5f) << i;
        }
    }
}

TEST(ToneMatching, EqualiserBandsShapeTheMatchedSignal)
{
    RateScope rate(48000.0f);
    auto fx = std::make_unique<ToneMatching>();
    // A unit impulse as the FIR leaves the signal unchanged, so what the output shows is the
    // equaliser alone.
    ASSERT_TRUE(loadFir(*fx, cabtest::impulse(kTaps)));
    fx->setParameter(ToneMatching::HighShelf, 1.0f); // +15 dB above 5 kHz
    fx->setParameter(ToneMatching::LowShelf, 0.0f);  // -15 dB below 150 Hz
    Stereo io(*fx);
    command(*fx, 400);
    // The input is an impulse too, so y is the response itself and responseDb can read it at any
    // frequency.
    const std::vector<float> y = io.run(cabtest::impulse(8192), 512);
    // Shelves of slope 0.7 / 4 are gentle: some 4 dB short of their gain
    // 1.5 octaves away; the band gains themselves are 15 dB.
    EXPECT_GT(responseDb(y, 15000.0 / 48000.0), 10.0);
    EXPECT_LT(responseDb(y, 40.0 / 48000.0), -10.0);
    // 1 kHz lies between the two shelves, where their opposite slopes should leave little gain.
    EXPECT_NEAR(responseDb(y, 1000.0 / 48000.0), 0.0, 2.0);
}

TEST(ToneMatching, CommandsAndLoadsOnAnotherThreadKeepTheAudioRunning)
{
    RateScope rate(44100.0f);
    auto fx = std::make_unique<ToneMatching>();
    // Stereo is not used here: its run would call process on this thread, while the audio belongs
    // to the other one.
    fx->powerOn(true);
    std::atomic<bool> stop{false};
    // The audio thread counts its results, and the test thread checks the count after the join.
    std::atomic<long> blocks{0}, broken{0};
    std::thread audio([&] {
        std::vector<float> l = cabtest::noise(512, 8), r = cabtest::noise(512, 9), outL(512), outR(512);
        while (!stop.load())
        {
            std::vector<float> inL = l, inR = r;
            float* ins[2] = {inL.data(), inR.data()};
            float* outs[2] = {outL.data(), outR.data()};
            IFxCommon::ProcessParam p{2, 512, ins, outs, ins};
            fx->process(p);
            if (!allFinite(outL) || !allFinite(outR))
                broken.fetch_add(1);
            blocks.fetch_add(1);
        }
    });
    const std::vector<float> h = decayingFir();
    std::vector<float> v(kTaps);
    for (int round = 0; round < 6; ++round)
    {
        for (int code : {202, 100, 101, 200, 201, 300, 400})
        {
            command(*fx, code);
            // Let the audio thread capture between the commands.
            const long seen = blocks.load();
            // Waits for 8 finished blocks. One may have begun before the command, so at least 7
            // blocks, or 3584 samples, run wholly after it.
            while (blocks.load() < seen + 8)
                std::this_thread::yield();
            // Reads source, target and ratio in turn while audio runs. The result is ignored, as
            // the point is the access at the same time as process.
            fx->getRealtimeData(round % 3, v.data(), kBytes);
        }
        // Even rounds force a conversion from 48000 to 44100, odd ones take the taps as they are,
        // so both ways of replacing the FIR meet running audio.
        fx->setParameter(ToneMatching::FirRate, round % 2 == 0 ? 48000.0f : -1.0f);
        loadFir(*fx, h);
    }
    stop.store(true);
    // The thread uses the effect and the counters by reference, so it must end before they are
    // read for the result or destroyed.
    audio.join();
    EXPECT_EQ(broken.load(), 0);
    EXPECT_TRUE(fx->firValid());
}
} // namespace tone_matching_test
