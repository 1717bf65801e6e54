// The output-transformer block: rectifier, sag speeds, makeup, texts,
// realtime data and the band limiter.
#include "DesignBlockTestSupport.h"
#include "Core/Decibels.h"
#include "Dynamics/Limiter.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"
#include "mivoAmp/TransformerLaws.h"
#include "mivoAmp/mivoTransformer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using blocktest::changeRate;

namespace
{
using TransformerKnob = mivoTransformer::Parameter;

} // namespace

class TransformerBlock : public AmpBlockTest
{
};

TEST_F(TransformerBlock, DefaultTexts)
{
    mivoTransformer block;
    EXPECT_EQ(block.getNumParameters(), 11);
    const wchar_t* expected[] = {
        L"Rectifier Type: Solid State",
        L"Rectifier Tube: GZ 34",
        L"0.00dB",
        nullptr, // ratio, checked below
        nullptr, // attack
        nullptr, // release
        L"-12.50dB",
        L"0.00dB",
        L"Transformer Type: American",
        L"0.0",
        L"0.0",
    };
    for (int i = 0; i < 11; ++i)
    {
        if (expected[i] != nullptr)
        {
            EXPECT_EQ(block.getParameterText(i), std::wstring(expected[i])) << i;
        }
    }
    // Fast sag speed: ratio 10^(taper(0.5) x 1.5), attack 0.01 + 135 A(0.3) ms.
    const double ratio = std::pow(10.0, 0.29624217 * 1.5);
    EXPECT_NEAR(block.ratioValue(), ratio, 1.0e-4 * ratio);
    EXPECT_NEAR(block.attackSeconds(), (0.01 + 135.0 * transformerlaw::attackShare(0.3f)) / 1000.0, 1.0e-8);
}

TEST_F(TransformerBlock, TextsFollowTheValueJustSet)
{
    // The page reads the text right after setting a value, before the audio
    // thread has applied it.
    mivoTransformer block;
    block.setParameter(TransformerKnob::InputLevel, 1.0f);
    EXPECT_EQ(block.getParameterText(TransformerKnob::InputLevel), L"12.00dB");
    block.setParameter(TransformerKnob::RectifierTube, 0.001f);
    EXPECT_EQ(block.getParameterText(TransformerKnob::Threshold), L"-18.50dB");
    block.setParameter(TransformerKnob::SagSpeed, 0.002f); // slowest: attack 10 + 200 A(0.3) ms
    EXPECT_EQ(block.getParameterText(TransformerKnob::Attack), L"17.002ms");
    EXPECT_EQ(block.getParameterText(TransformerKnob::SagSpeed), L"0.0");
}

TEST_F(TransformerBlock, RectifierTubeLowersTheThresholdAndTheLevel)
{
    mivoTransformer gz34;
    mivoTransformer other;
    other.setParameter(TransformerKnob::RectifierTube, 0.001f);
    EXPECT_NEAR(other.thresholdDbValue() - gz34.thresholdDbValue(), -6.0f, 1.0e-4f);
    EXPECT_EQ(gz34.rectifierGainValue(), 1.0f);
    EXPECT_EQ(other.rectifierGainValue(), 0.707f);
    EXPECT_EQ(other.getParameterText(TransformerKnob::RectifierTube), L"Rectifier Tube: 5Y3GT");

    // The output, below any sag, differs by 0.707 and the makeup of the two thresholds.
    blocktest::switchOn(gz34);
    blocktest::switchOn(other);
    const auto quiet = sine(8192, 440.0f, 0.001f);
    const float a = blocktest::tailPeak(blocktest::run(gz34, quiet), 2048);
    const float b = blocktest::tailPeak(blocktest::run(other, quiet), 2048);
    const float makeupRatio = other.makeupTargetValue() / gz34.makeupTargetValue();
    EXPECT_NEAR(b / a, 0.707f * makeupRatio, 0.002f);
}

TEST_F(TransformerBlock, SagSpeedChoosesByRange)
{
    struct Case
    {
        float value;
        double exponent, attackMin, attackRange, releaseMin, releaseRange;
    };
    const Case cases[] = {
        {0.0f, 1.5, 0.01, 135.0, 10.0, 340.0},     {0.0004f, 1.5, 0.01, 135.0, 10.0, 340.0},
        {0.0005f, 3.0, 1.0, 160.0, 50.0, 500.0},   {0.001f, 3.0, 1.0, 160.0, 50.0, 500.0},
        {0.0015f, 5.0, 10.0, 200.0, 100.0, 800.0}, {0.002f, 5.0, 10.0, 200.0, 100.0, 800.0},
        {1.0f, 5.0, 10.0, 200.0, 100.0, 800.0},
    };
    for (const Case& c : cases)
    {
        mivoTransformer block;
        block.setParameter(TransformerKnob::SagSpeed, c.value);
        const double ratio = std::pow(10.0, 0.29624217 * c.exponent);
        EXPECT_NEAR(block.ratioValue(), ratio, 1.0e-4 * ratio) << c.value;
        EXPECT_NEAR(block.attackSeconds(), (c.attackMin + c.attackRange * transformerlaw::attackShare(0.3f)) / 1000.0,
                    1.0e-7)
            << c.value;
        EXPECT_NEAR(block.releaseSeconds(),
                    (c.releaseMin + c.releaseRange * transformerlaw::releaseShare(0.7f)) / 1000.0, 1.0e-7)
            << c.value;
    }
}

TEST_F(TransformerBlock, MakeupFollowsThresholdAndRatio)
{
    // (T^2 - 2T + 1 - r2) / (r2 T^2 - 2 r2 T), r2 = (ratio + 1) / 2.
    EXPECT_FLOAT_EQ(transformerlaw::makeupGain(0.5f, 3.0f),
                    (0.25f - 1.0f + 1.0f - 2.0f) / (2.0f * 0.25f - 4.0f * 0.5f));
    // A ratio of 1 compresses nothing and needs no makeup.
    EXPECT_FLOAT_EQ(transformerlaw::makeupGain(0.3f, 1.0f), 1.0f);
}

TEST_F(TransformerBlock, RealtimeDataIsTheSagGain)
{
    mivoTransformer block;
    float gain = -1.0f;
    double wide = 0.0;
    EXPECT_EQ(block.realtimeDataSize(0), 4);
    EXPECT_EQ(block.realtimeDataSize(1), 0);
    EXPECT_FALSE(block.getRealtimeData(0, &wide, 8));
    EXPECT_FALSE(block.getRealtimeData(1, &gain, 4));
    EXPECT_EQ(gain, -1.0f);
    ASSERT_TRUE(block.getRealtimeData(0, &gain, 4));
    EXPECT_EQ(gain, 1.0f);
}

TEST_F(TransformerBlock, BelowTheThresholdTheSolidStateSagGainIsOne)
{
    mivoTransformer block;
    blocktest::switchOn(block);
    blocktest::run(block, sine(4096, 440.0f, 0.01f)); // far below -12.5 dB
    EXPECT_EQ(block.sagGainValue(), 1.0f);
    // A loud signal pushes the envelope past the threshold and the gain down.
    blocktest::run(block, sine(44100, 440.0f, 0.9f));
    EXPECT_LT(block.sagGainValue(), 0.9f);
}

TEST_F(TransformerBlock, TubeRectifierUsesASoftKnee)
{
    mivoTransformer hard, soft;
    soft.setParameter(TransformerKnob::RectifierType, 0.0f);
    EXPECT_EQ(soft.getParameterText(TransformerKnob::RectifierType), L"Rectifier Type: Tube");
    blocktest::switchOn(hard);
    blocktest::switchOn(soft);
    // Just below the threshold the soft knee already compresses.
    const auto nearThreshold = sine(44100, 440.0f, 0.25f);
    blocktest::run(hard, nearThreshold);
    blocktest::run(soft, nearThreshold);
    EXPECT_EQ(hard.sagGainValue(), 1.0f);
    EXPECT_LT(soft.sagGainValue(), 1.0f);
}

TEST_F(TransformerBlock, TransformerTypes)
{
    struct Case
    {
        float value;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0.0f, L"Transformer Type: American"},    {0.001f, L"Transformer Type: British"},
        {0.002f, L"Transformer Type: Fat Style"}, {0.003f, L"Transformer Type: Pure"},
        {0.0015f, L"Transformer Type: Pure"},
    };
    for (const Case& c : cases)
    {
        mivoTransformer block;
        block.setParameter(TransformerKnob::TransformerType, c.value);
        EXPECT_EQ(block.getParameterText(TransformerKnob::TransformerType), std::wstring(c.text));
    }
}

TEST_F(TransformerBlock, ValuesOutsideTheRangeKeepTheLawsInShape)
{
    mivoTransformer block;
    block.setParameter(TransformerKnob::Attack, -0.5f);
    block.setParameter(TransformerKnob::Release, 1.5f);
    block.setParameter(TransformerKnob::Threshold, -1.0f);
    EXPECT_GT(block.attackSeconds(), 0.0f);
    EXPECT_GT(block.releaseSeconds(), 0.0f);
    EXPECT_LT(block.thresholdDbValue(), 0.0f);
    EXPECT_EQ(block.getParameter(TransformerKnob::Attack), -0.5f); // stored as given
    block.setParameter(11, 0.3f);
    EXPECT_EQ(block.getParameter(11), 0.0f);
}

TEST(TransformerLimiter, ActsOnlyAboveItsThreshold)
{
    auto limited = [](float thresholdKnob, float amplitude) {
        Limiter limiter;
        limiter.setSampleRate(44100.0f);
        limiter.setGain(0.5f);
        limiter.setAttack(0.093f);
        limiter.setRelease(0.414f);
        limiter.setRatio(0.67f);
        limiter.setThreshold(thresholdKnob);
        auto x = sine(44100, 3000.0f, amplitude);
        limiter.process(x.data(), x.data(), static_cast<int>(x.size()));
        return blocktest::tailPeak(x, 4096) / amplitude;
    };
    // +10 dB threshold: a full-scale band passes untouched once the gain has glided in.
    EXPECT_NEAR(limited(0.0f, 1.0f), 1.0f, 1.0e-4f);
    // -20 dB threshold: 0.5 (-6 dB) comes down close to the threshold (ratio 70).
    EXPECT_LT(limited(1.0f, 0.5f), 0.25f);
    // A band well below -20 dB passes at 1 either way.
    EXPECT_NEAR(limited(1.0f, 0.05f), 1.0f, 1.0e-4f);
}

TEST(TransformerLimiter, SameOutputAsThePerSampleLevelInDecibels)
{
    // The straightforward form: the level in dB for every sample.
    struct Reference
    {
        PeakFollower follower;
        float gain = 0.0f, thresholdDb = 0.0f;
        float run(float x, float gainTarget, float thresholdTarget, float slope)
        {
            gain += 0.01f * (gainTarget - gain);
            thresholdDb += 0.01f * (thresholdTarget - thresholdDb);
            const float envelope = follower.process(x);
            const float levelDb = envelope < 1.0e-5f ? -100.0f : 20.0f * std::log10(envelope);
            const float reductionDb = thresholdTarget > levelDb ? 0.0f : (levelDb - thresholdDb) * slope;
            return reductionDb == 0.0f ? gain * x : gain * dbToGain(reductionDb) * x;
        }
    };
    // Every rate, block lengths from 1 to the longest chunk (odd ones and
    // ones across the block form's passes), and a threshold move while
    // playing: to the bit, gliding or at rest.
    const int lengths[] = {333, 1, 512, 7, 256, 257, 64, 2, 129};
    for (float rate : {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f})
        for (float thresholdKnob : {0.0f, 0.4f, 1.0f})
        {
            Limiter limiter;
            limiter.setSampleRate(rate);
            limiter.setGain(0.5f);
            limiter.setAttack(0.0f); // instant attack: the envelope meets the threshold often
            limiter.setRelease(0.414f);
            limiter.setRatio(0.67f);
            limiter.setThreshold(thresholdKnob);
            Reference reference;
            reference.follower.setAttack(limiter.attackSeconds(), rate);
            reference.follower.setRelease(limiter.releaseSeconds(), rate);
            const float slope = 1.0f / limiter.ratioValue() - 1.0f;
            const float thresholdGain = dbToGain(limiter.thresholdDb());
            // A tone whose peaks sweep slowly through the threshold, from far below to above it.
            std::vector<float> x(48000);
            for (size_t i = 0; i < x.size(); ++i)
            {
                const float sweep = 0.2f + 1.6f * static_cast<float>(i) / static_cast<float>(x.size());
                x[i] = thresholdGain * sweep * std::sin(0.05f * static_cast<float>(i));
            }
            std::vector<float> expected(x.size());
            size_t at = 0;
            for (int k = 0; at < x.size(); ++k)
            {
                if (k == 150)
                    limiter.setThreshold(thresholdKnob * 0.7f + 0.1f); // the smoothed threshold glides again
                const size_t n = std::min<size_t>(static_cast<size_t>(lengths[k % 9]), x.size() - at);
                for (size_t i = at; i < at + n; ++i)
                    expected[i] = reference.run(x[i], dbToGain(0.0f), limiter.thresholdDb(), slope);
                limiter.process(x.data() + at, x.data() + at, static_cast<int>(n));
                at += n;
            }
            for (size_t i = 0; i < x.size(); ++i)
                ASSERT_EQ(x[i], expected[i]) << "rate " << rate << " threshold knob " << thresholdKnob << " at sample " << i;
        }
}

TEST(TransformerLimiter, PairGivesEachLimitersOwnSamples)
{
    // Two channels' limiters with their own thresholds and signals, one of
    // them gliding again for a while (the pair then runs each alone), in
    // place, changing block lengths: each side's samples to the bit.
    const int lengths[] = {333, 1, 512, 7, 256, 257, 64, 2, 129};
    for (float rate : {22050.0f, 48000.0f, 96000.0f})
    {
        Limiter pair[2], solo[2];
        for (int c = 0; c < 2; ++c)
            for (Limiter* l : {&pair[c], &solo[c]})
            {
                l->setSampleRate(rate);
                l->setGain(0.5f);
                l->setAttack(0.0f);
                l->setRelease(0.414f);
                l->setRatio(0.67f);
                l->setThreshold(c == 0 ? 0.9f : 0.6f);
            }
        std::vector<float> x[2], want[2];
        for (int c = 0; c < 2; ++c)
        {
            x[c].resize(40000);
            for (size_t i = 0; i < x[c].size(); ++i)
                x[c][i] = (0.1f + 1.5f * static_cast<float>(i) / 40000.0f) * std::sin((0.05f + 0.03f * c) * i);
            want[c] = x[c];
        }
        size_t at = 0;
        for (int k = 0; at < x[0].size(); ++k)
        {
            if (k == 120)
                for (Limiter* l : {&pair[1], &solo[1]})
                    l->setThreshold(0.3f);
            const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(lengths[k % 9]), x[0].size() - at));
            Limiter::processPair(pair[0], pair[1], x[0].data() + at, x[1].data() + at, x[0].data() + at,
                                 x[1].data() + at, n);
            for (int c = 0; c < 2; ++c)
                solo[c].process(want[c].data() + at, want[c].data() + at, n);
            at += static_cast<size_t>(n);
        }
        EXPECT_EQ(x[0], want[0]) << rate;
        EXPECT_EQ(x[1], want[1]) << rate;
    }
}

namespace
{
// Distance in representable floats between two positive finite floats.
int ulpsApart(float a, float b)
{
    int ia = 0, ib = 0;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    return std::abs(ia - ib);
}

// The hard knee's power runs as a vector pass within 1 ulp of the library's
// powf: the sag gain may differ from the per-sample form by that (-138 dB of
// the gain, and the envelope never sees the gain, so nothing accumulates).
constexpr int kSagGainUlps = 1;

struct SagSetting
{
    float rectifierType, sagSpeed, ratio, threshold;
};

std::vector<SagSetting> sagSettings()
{
    std::vector<SagSetting> settings;
    for (float rectifier : {1.0f, 0.0f})
        for (float speed : {0.0f, 0.001f, 0.002f}) // every ratio exponent
            for (float ratio : {0.0f, 0.3f, 0.7f, 1.0f})
                for (float threshold : {0.0f, 0.5f, 1.0f})
                    settings.push_back({rectifier, speed, ratio, threshold});
    return settings;
}
} // namespace

TEST_F(TransformerBlock, BlockSagGainsMatchThePerSampleForm)
{
    // Envelopes from below the floor to far above full scale, and exactly
    // at the threshold, where the knee decides.
    std::vector<float> envelopes = {0.0f, 1.0e-6f, 1.0e-5f};
    for (float e = 1.0e-5f; e < 1.0e4f; e *= 1.0021f)
        envelopes.push_back(e);
    for (const SagSetting& s : sagSettings())
    {
        mivoTransformer block;
        block.setParameter(TransformerKnob::RectifierType, s.rectifierType);
        block.setParameter(TransformerKnob::SagSpeed, s.sagSpeed);
        block.setParameter(TransformerKnob::Ratio, s.ratio);
        block.setParameter(TransformerKnob::Threshold, s.threshold);
        std::vector<float> e = envelopes;
        const float threshold = dbToGain(block.thresholdDbValue());
        e.push_back(threshold);
        e.push_back(std::nextafter(threshold, 0.0f));
        std::vector<float> gains(e.size());
        block.sagGainsForEnvelopes(e.data(), gains.data(), static_cast<int>(e.size()));
        const bool tube = s.rectifierType < 0.5f;
        for (size_t i = 0; i < e.size(); ++i)
        {
            const float expected = block.sagGainForEnvelope(e[i]);
            // The soft knee keeps its per-sample arithmetic: to the bit.
            ASSERT_LE(ulpsApart(gains[i], expected), tube ? 0 : kSagGainUlps)
                << "rectifier " << s.rectifierType << " speed " << s.sagSpeed << " ratio " << s.ratio << " threshold "
                << s.threshold << " envelope " << e[i] << ": " << gains[i] << " vs " << expected;
        }
        // Shorter blocks, from anywhere in the long one: wholly below the
        // threshold, across it, one envelope over it in the last places.
        // Each envelope's gain stays the one above, to the bit, wherever it
        // sits (the block form works four envelopes at a time and skips the
        // power when none reaches the threshold).
        std::vector<float> mixed(e.begin(), e.begin() + 40);
        mixed.insert(mixed.end(), {threshold, std::nextafter(threshold, 0.0f), 0.5f * threshold, 2.0f * threshold});
        std::vector<float> mixedGains(mixed.size());
        block.sagGainsForEnvelopes(mixed.data(), mixedGains.data(), static_cast<int>(mixed.size()));
        for (size_t i = 0; i < mixed.size(); ++i)
            ASSERT_LE(ulpsApart(mixedGains[i], block.sagGainForEnvelope(mixed[i])), tube ? 0 : kSagGainUlps) << i;
        for (int n = 1; n <= 9; ++n)
            for (size_t start = 0; start + static_cast<size_t>(n) <= mixed.size(); ++start)
            {
                std::vector<float> part(mixed.begin() + static_cast<long>(start),
                                        mixed.begin() + static_cast<long>(start) + n);
                block.sagGainsForEnvelopes(part.data(), part.data(), n); // in place
                for (int k = 0; k < n; ++k)
                    ASSERT_EQ(part[static_cast<size_t>(k)], mixedGains[start + static_cast<size_t>(k)])
                        << "length " << n << " from " << start;
            }
    }
}

TEST_F(TransformerBlock, RealtimeSagGainIsTheLastSamplesGainAtAnyBlockLength)
{
    // A reference follower beside the block gives the envelope of the last
    // sample of every block; the block must report that sample's gain, at
    // rest (block path) and while the threshold glides after a move.
    const int lengths[] = {1, 2, 3, 7, 64, 255, 333, 512};
    for (float rate : {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f})
        for (float rectifier : {1.0f, 0.0f})
        {
            Probe<mivoTransformer> block;
            changeRate(block, rate);
            block.setParameter(TransformerKnob::RectifierType, rectifier);
            // Silence until the input level has glided in: the reference
            // follower sees the input as the block's follower does.
            std::vector<float> silence(512, 0.0f);
            for (int k = 0; k < 40; ++k)
                block.processChannel(silence.data(), silence.data(), 512);
            PeakFollower reference;
            reference.setAttack(block.attackSeconds(), rate);
            reference.setRelease(block.releaseSeconds(), rate);
            // A tone whose level swells from silence to well over full scale.
            std::vector<float> x(static_cast<size_t>(rate));
            for (size_t i = 0; i < x.size(); ++i)
                x[i] = 1.5f * static_cast<float>(i) / static_cast<float>(x.size())
                       * std::sin(0.07f * static_cast<float>(i));
            std::vector<float> out(x.size());
            size_t at = 0;
            for (int k = 0; at < x.size(); ++k)
            {
                if (k == 400)
                    block.setParameter(TransformerKnob::Threshold, 0.8f); // glides for a while
                if (k == 700)
                    block.setParameter(TransformerKnob::Ratio, 0.9f);
                const int n = static_cast<int>(std::min<size_t>(x.size() - at, lengths[k % 8]));
                block.processChannel(x.data() + at, out.data() + at, n);
                float envelope = 0.0f;
                for (int i = 0; i < n; ++i)
                    envelope = reference.process(x[at + static_cast<size_t>(i)] * block.inputLevelNow());
                at += static_cast<size_t>(n);
                float reported = -1.0f;
                ASSERT_TRUE(block.getRealtimeData(mivoTransformer::kSagGainDataId, &reported, sizeof reported));
                ASSERT_LE(ulpsApart(reported, block.sagGainForEnvelope(envelope)), kSagGainUlps)
                    << "rate " << rate << " rectifier " << rectifier << " block " << k;
                ASSERT_TRUE(std::isfinite(out[at - 1]));
            }
            EXPECT_LT(block.sagGainValue(), 0.9f); // the swell did reach the knee
        }
}

namespace
{
// Both ways of running a channel, open for the test.
class PairedTransformer : public mivoTransformer
{
public:
    using mivoTransformer::processChannel;
    using mivoTransformer::processChannelPair;
};
} // namespace

TEST_F(TransformerBlock, PairedChannelsAreEachChannelAloneToTheBit)
{
    // Two channels run together (the followers side by side, the sag gains
    // and the limiters' reductions as block passes once their glides rest)
    // against each channel alone: every rate, block lengths from 1 to the
    // longest chunk, in place and not, loud and soft stretches (limiters
    // that act and rest, sag gains at and below the knee), and settings
    // moved in one channel while playing (a sag level and a limiter glide
    // again, a tube's soft knee).
    const int lengths[] = {512, 1, 64, 65, 7, 333, 128, 2, 63, 129, 511, 31};
    struct Move
    {
        int block, channel, index;
        float value;
    };
    const Move moves[] = {
        {0, 0, TransformerKnob::LimiterThreshold, 1.0f}, {0, 1, TransformerKnob::LimiterThreshold, 0.8f},
        {40, 1, TransformerKnob::Threshold, 0.2f},       {80, 0, TransformerKnob::LimiterThreshold, 0.6f},
        {120, 1, TransformerKnob::RectifierType, 0.0f},  {160, 0, TransformerKnob::InputLevel, 0.8f},
    };
    constexpr int kBlocks = 200;
    for (float rate : {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f})
    {
        testsupport::RateScope scope(rate);
        PairedTransformer pair[2], solo[2];
        const std::vector<float> signal[2] = {testsupport::uniformNoise(512, 1.0f, 21),
                                              testsupport::uniformNoise(512, 0.6f, 22)};
        for (int k = 0; k < kBlocks; ++k)
        {
            for (const Move& m : moves)
                if (m.block == k)
                    for (mivoTransformer* t : {&pair[m.channel], &solo[m.channel]})
                        t->setParameter(m.index, m.value);
            const int n = lengths[k % 12];
            std::vector<float> in[2], out[2], want[2];
            for (int c = 0; c < 2; ++c)
            {
                // A new stretch of the noise each block, louder and softer by turns.
                const float level = (k / 10) % 2 == 0 ? 1.0f : 0.05f;
                for (int i = 0; i < n; ++i)
                    in[c].push_back(level * signal[c][static_cast<size_t>((k * 37 + i) % 512)]);
                want[c].resize(static_cast<size_t>(n));
                std::vector<float> copy = in[c];
                solo[c].processChannel(copy.data(), want[c].data(), n);
                out[c].resize(static_cast<size_t>(n));
            }
            if (k % 2 == 0)
                pair[0].processChannelPair(pair[1], in[0].data(), in[1].data(), out[0].data(), out[1].data(), n);
            else
            {
                pair[0].processChannelPair(pair[1], in[0].data(), in[1].data(), in[0].data(), in[1].data(), n);
                out[0] = in[0];
                out[1] = in[1];
            }
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ(std::memcmp(out[c].data(), want[c].data(), sizeof(float) * static_cast<size_t>(n)), 0)
                    << "rate " << rate << " block " << k << " channel " << c;
        }
        EXPECT_LT(pair[0].sagGainValue(), 1.0f); // the sag acted
        EXPECT_EQ(pair[1].sagGainValue(), solo[1].sagGainValue());
    }
}

TEST_F(TransformerBlock, ShortBlocksGiveTheSamplesOfLongOnesToTheBit)
{
    // Once the levels rest, the sag and limiter run as whole-block passes
    // whose vector steps take eight samples at a time; blocks of 1..7 samples
    // run every step one sample at a time. Both must give the same floats,
    // loud (sag and limiter acting) and soft, solid-state and tube.
    const std::vector<float> noise = testsupport::uniformNoise(4096, 1.0f, 31);
    for (float rectifier : {1.0f, 0.0f})
    {
        PairedTransformer longBlocks, shortBlocks;
        for (mivoTransformer* t : {&longBlocks, &shortBlocks})
        {
            t->setParameter(TransformerKnob::RectifierType, rectifier);
            t->setParameter(TransformerKnob::LimiterThreshold, 0.3f);
            t->setParameter(TransformerKnob::Threshold, 0.2f);
        }
        // Both settle on the same warm-up, in the same blocks.
        std::vector<float> warm(512), out(512);
        for (int k = 0; k < 200; ++k)
            for (PairedTransformer* t : {&longBlocks, &shortBlocks})
            {
                for (int i = 0; i < 512; ++i)
                    warm[static_cast<size_t>(i)] = noise[static_cast<size_t>((k * 512 + i) % 4096)];
                t->processChannel(warm.data(), out.data(), 512);
            }
        std::vector<float> in(4096), wantOut(4096), gotOut(4096);
        for (int i = 0; i < 4096; ++i)
            in[static_cast<size_t>(i)] = (i / 1024 % 2 == 0 ? 1.0f : 0.02f) * noise[static_cast<size_t>(i)];
        std::vector<float> copy = in;
        for (int at = 0; at < 4096; at += 512)
            longBlocks.processChannel(copy.data() + at, wantOut.data() + at, 512);
        copy = in;
        for (int at = 0, k = 0; at < 4096; ++k)
        {
            const int n = std::min(1 + k % 7, 4096 - at);
            shortBlocks.processChannel(copy.data() + at, gotOut.data() + at, n);
            at += n;
        }
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(gotOut[i], wantOut[i]) << "rectifier " << rectifier << ", sample " << i;
        EXPECT_LT(longBlocks.sagGainValue(), 1.0f); // the sag acted
    }
}
