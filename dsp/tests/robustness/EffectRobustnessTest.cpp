// Every registered effect (and the test-only ones, tests/example), at every
// supported rate, with odd and changing block sizes, random (and
// out-of-range) parameter values, and silence, an impulse, noise and
// full-scale input: every output sample must be finite, and once a block
// size has been seen, process() must not allocate.
// Hostile values besides: infinite and NaN input samples, after which finite
// input must play finite, non-silent output again within a few blocks, and
// half a second later at the level of an instance that never saw one; and
// parameter values NaN, +-inf, +-1e9 and 100 at every index, which must
// neither give non-finite output nor send the effect into its recovery.
//
// The cases are a seeded random sample per id; set MIVO_ROBUSTNESS_SEED to
// explore other samples. A failure message names the id, rate, seed and block.
#include "Core/DenormalGuard.h"
#include "Core/FxCommon.h"
#include "Core/LibCommon.h"
#include "Lib/FxRegistry.h"
#include "Lib/MultiChannelFx.h"
#include "TestSupport/AllocationCounter.h"
#include "IdTestName.h"
#include "example/TestOnlyEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr float kRates[] = {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f};
constexpr int kMaxBlock = 4096;

enum class Signal
{
    Silence,
    Impulse,
    Noise,
    FullScale,
};

uint32_t baseSeed()
{
    const char* env = std::getenv("MIVO_ROBUSTNESS_SEED");
    return env != nullptr ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 20261213u;
}

uint32_t seedFor(const std::string& id, float rate)
{
    uint32_t h = 2166136261u ^ baseSeed();
    for (unsigned char c : id)
        h = (h ^ c) * 16777619u;
    return h ^ static_cast<uint32_t>(rate);
}

struct Buffers
{
    std::vector<float> in[2], out[2], side[2];
    float* ins[2];
    float* outs[2];
    float* sides[2];

    Buffers()
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            in[ch].assign(kMaxBlock, 0.0f);
            out[ch].assign(kMaxBlock, 0.0f);
            side[ch].assign(kMaxBlock, 0.0f);
            ins[ch] = in[ch].data();
            outs[ch] = out[ch].data();
            sides[ch] = side[ch].data();
        }
    }

    void fill(Signal signal, int samples, std::mt19937& rng)
    {
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int s = 0; s < samples; ++s)
            {
                float v = 0.0f;
                switch (signal)
                {
                case Signal::Silence: v = 0.0f; break;
                case Signal::Impulse: v = s == 0 ? 1.0f : 0.0f; break;
                case Signal::Noise: v = noise(rng); break;
                case Signal::FullScale: v = ((s / 37) % 2 == 0) ? 1.0f : -1.0f; break;
                }
                in[ch][static_cast<size_t>(s)] = v;
                side[ch][static_cast<size_t>(s)] = v;
                out[ch][static_cast<size_t>(s)] = 0.0f;
            }
        }
    }
};

// A parameter value: a listed choice for discrete parameters, otherwise a
// value in 0..1 or, now and then, one outside it.
float randomValue(DSPLib::MultiChannelFx& fx, int index, std::mt19937& rng)
{
    const auto typeAndValues = fx.getParameterTypeAndValueList(index);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float pick = unit(rng);
    if (typeAndValues.first == 1 && !typeAndValues.second.empty() && pick < 0.8f)
    {
        std::uniform_int_distribution<size_t> choice(0, typeAndValues.second.size() - 1);
        return typeAndValues.second[choice(rng)];
    }
    if (pick < 0.08f)
        return -0.5f;
    if (pick < 0.16f)
        return 1.5f;
    if (pick < 0.2f)
        return pick < 0.18f ? 0.0f : 1.0f;
    return unit(rng);
}

void randomiseParameters(DSPLib::MultiChannelFx& fx, std::mt19937& rng)
{
    const int count = fx.getNumParameters();
    for (int i = 0; i < count; ++i)
        fx.setParameter(i, randomValue(fx, i, rng));
}

std::vector<int> blockSizes(std::mt19937& rng)
{
    std::uniform_int_distribution<int> odd(2, 700);
    return {1, 64, odd(rng) | 1, 512, kMaxBlock, odd(rng), 1, 512};
}

// The one effect allowed to allocate in process(), and why: SoundTouch
// re-designs its anti-alias filter, allocating, each time the whammy's pedal
// glide moves the shift. With the shift steady it must allocate nothing,
// which the whammy's own tests check block by block.
bool mayAllocateWhileItsPitchMoves(const std::string& id)
{
    return id == "Whammy";
}

std::string describe(const std::string& id, float rate, int block, int samples)
{
    std::ostringstream s;
    s << id << " at " << rate << " Hz, seed " << baseSeed() << ", block " << block << " (" << samples << " samples)";
    return s.str();
}

class EffectRobustness : public ::testing::TestWithParam<std::string>
{
protected:
    void TearDown() override { LibCommon::sampleRate = 44100.0f; }
};

TEST_P(EffectRobustness, FiniteOutputAndNoAllocationInProcess)
{
    const std::string id = GetParam();
    const auto registration = testonlyfx::registerIfTestOnly(id);
    Buffers buffers;
    const Signal signals[] = {Signal::Silence, Signal::Impulse, Signal::Noise, Signal::FullScale};

    for (float rate : kRates)
    {
        std::mt19937 rng(seedFor(id, rate));
        DSPLib::MultiChannelFx fx(id);
        fx.setChannels(2);
        fx.setSampleRate(rate);
        randomiseParameters(fx, rng);
        std::uniform_int_distribution<int> tempo(0, 5);
        const int t = tempo(rng);
        fx.setBpm(t == 0 ? 0.0f : (t == 1 ? -20.0f : 40.0f * static_cast<float>(t)));
        fx.powerOn(true);

        std::vector<int> seenSizes;
        int block = 0;
        for (int samples : blockSizes(rng))
        {
            for (int repeat = 0; repeat < 2; ++repeat, ++block)
            {
                if (block == 5 || block == 11)
                    randomiseParameters(fx, rng);
                buffers.fill(signals[block % 4], samples, rng);
                IFxCommon::ProcessParam param{2, samples, buffers.ins, buffers.outs, buffers.sides};

                const bool sizeSeen = std::find(seenSizes.begin(), seenSizes.end(), samples) != seenSizes.end();
                long allocations = 0;
                {
                    DenormalGuard noDenormals;
                    if (sizeSeen)
                        alloc_counter::arm();
                    fx.process(param);
                    allocations = alloc_counter::disarm();
                }
                if (!sizeSeen)
                    seenSizes.push_back(samples);

                if (!mayAllocateWhileItsPitchMoves(id))
                {
                    ASSERT_EQ(allocations, 0) << "process() allocated: " << describe(id, rate, block, samples);
                }
                for (int ch = 0; ch < 2; ++ch)
                    for (int s = 0; s < samples; ++s)
                        ASSERT_TRUE(std::isfinite(buffers.out[ch][static_cast<size_t>(s)]))
                            << "channel " << ch << " sample " << s << ": " << describe(id, rate, block, samples);
            }
        }
    }
}

constexpr float kInf = std::numeric_limits<float>::infinity();

bool finiteBlock(const Buffers& buffers, int samples)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int s = 0; s < samples; ++s)
            if (!std::isfinite(buffers.out[ch][static_cast<size_t>(s)]))
                return false;
    return true;
}

bool silentBlock(const Buffers& buffers, int samples)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int s = 0; s < samples; ++s)
            if (buffers.out[ch][static_cast<size_t>(s)] != 0.0f)
                return false;
    return true;
}

TEST_P(EffectRobustness, FiniteInputPlaysAgainAfterNonFiniteSamples)
{
    const std::string id = GetParam();
    const auto registration = testonlyfx::registerIfTestOnly(id);
    Buffers buffers;
    constexpr int kBlock = 256;
    // Blocks of finite noise allowed before the output must be finite and sound again.
    constexpr int kBlocksToRecover = 4;
    const float poison[] = {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf};

    for (float rate : kRates)
    {
        std::mt19937 rng(seedFor(id, rate));
        DSPLib::MultiChannelFx fx(id);
        fx.setChannels(2);
        fx.setSampleRate(rate);
        fx.powerOn(true);
        IFxCommon::ProcessParam param{2, kBlock, buffers.ins, buffers.outs, buffers.sides};
        DenormalGuard noDenormals;
        for (int b = 0; b < 4; ++b)
        {
            buffers.fill(Signal::Noise, kBlock, rng);
            fx.process(param);
        }
        for (float bad : poison)
        {
            buffers.fill(Signal::Noise, kBlock, rng);
            for (int ch = 0; ch < 2; ++ch)
                buffers.in[ch][37] = bad;
            fx.process(param);

            bool recovered = false;
            for (int b = 0; b < kBlocksToRecover && !recovered; ++b)
            {
                buffers.fill(Signal::Noise, kBlock, rng);
                fx.process(param);
                recovered = finiteBlock(buffers, kBlock) && !silentBlock(buffers, kBlock);
            }
            ASSERT_TRUE(recovered) << "no finite, sounding output " << kBlocksToRecover << " blocks after an input of "
                                   << bad << ": " << describe(id, rate, 0, kBlock);
        }
    }
}

// RMS of both channels over samples [from, from + n) of a block.
double blockPower(const Buffers& buffers, int from, int n)
{
    double sum = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int s = from; s < from + n; ++s)
            sum += static_cast<double>(buffers.out[ch][static_cast<size_t>(s)])
                   * buffers.out[ch][static_cast<size_t>(s)];
    return sum;
}

// One NaN or infinite sample reaching an effect directly (past the engine's
// input cleaning, as one inside a chain would) must not leave it silent: half
// a second later it plays at the level of an instance that never saw it.
// Both instances hear the same noise, so a stateful effect (delay, reverb,
// modulation) differs only by the state its recovery cleared.
TEST_P(EffectRobustness, ANonFiniteSampleLeavesTheEffectPlayingAtItsLevel)
{
    const std::string id = GetParam();
    const auto registration = testonlyfx::registerIfTestOnly(id);
    constexpr int kBlock = 256;
    constexpr double kWarmSeconds = 0.05;
    constexpr double kRecoverSeconds = 0.5;
    // Measured over the last 0.1 s of the recovery.
    constexpr double kMeasureSeconds = 0.1;
    // Within 6 dB of the fresh instance: a recovered effect plays as one just
    // switched on; a stuck or silent one stays tens of dB below.
    constexpr double kLowestPowerRatio = 0.25;
    const float poison[] = {std::numeric_limits<float>::quiet_NaN(), kInf};

    for (float rate : {44100.0f, 96000.0f})
    {
        // All made before the rate is set: a model made at another rate than
        // 44100 Hz may choose its tables otherwise than one moved to it.
        std::unique_ptr<DSPLib::MultiChannelFx> fx[3]; // fresh, NaN, inf
        for (auto& instance : fx)
        {
            instance = std::make_unique<DSPLib::MultiChannelFx>(id);
            instance->setChannels(2);
        }
        for (auto& instance : fx)
        {
            instance->setSampleRate(rate);
            instance->powerOn(true);
        }
        Buffers buffers[3];
        const int warmBlocks = static_cast<int>(std::ceil(kWarmSeconds * rate / kBlock));
        const int recoverBlocks = static_cast<int>(std::ceil(kRecoverSeconds * rate / kBlock));
        const int measureBlocks = static_cast<int>(std::ceil(kMeasureSeconds * rate / kBlock));
        double power[3] = {0.0, 0.0, 0.0};
        std::mt19937 rng(seedFor(id, rate));
        DenormalGuard noDenormals;
        for (int b = 0; b < warmBlocks + 1 + recoverBlocks; ++b)
        {
            buffers[0].fill(Signal::Noise, kBlock, rng);
            for (int k = 1; k < 3; ++k)
            {
                for (int ch = 0; ch < 2; ++ch)
                {
                    std::copy_n(buffers[0].ins[ch], kBlock, buffers[k].ins[ch]);
                    std::copy_n(buffers[0].sides[ch], kBlock, buffers[k].sides[ch]);
                    if (b == warmBlocks)
                        buffers[k].ins[ch][37] = poison[k - 1];
                }
            }
            for (int k = 0; k < 3; ++k)
            {
                IFxCommon::ProcessParam param{2, kBlock, buffers[k].ins, buffers[k].outs, buffers[k].sides};
                fx[k]->process(param);
                if (b > warmBlocks)
                {
                    ASSERT_TRUE(finiteBlock(buffers[k], kBlock))
                        << "non-finite output after an input of " << (k == 0 ? 0.0f : poison[k - 1]) << ": "
                        << describe(id, rate, b, kBlock);
                }
                if (b >= warmBlocks + 1 + recoverBlocks - measureBlocks)
                    power[k] += blockPower(buffers[k], 0, kBlock);
            }
        }
        for (int k = 1; k < 3; ++k)
            EXPECT_GE(power[k], kLowestPowerRatio * power[0])
                << "plays " << 10.0 * std::log10(power[k] / power[0]) << " dB below a fresh instance "
                << kRecoverSeconds << " s after an input of " << poison[k - 1] << ": " << describe(id, rate, 0, kBlock);
    }
}

TEST_P(EffectRobustness, HostileParameterValuesKeepTheOutputFinite)
{
    const std::string id = GetParam();
    const auto registration = testonlyfx::registerIfTestOnly(id);
    Buffers buffers;
    constexpr int kBlock = 64;
    const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, 1.0e9f, -1.0e9f, 100.0f};

    for (float rate : kRates)
    {
        std::mt19937 rng(seedFor(id, rate));
        // One instance, unwrapped, so that its recovery count can be read.
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
        ASSERT_NE(fx, nullptr);
        auto* common = dynamic_cast<FxCommon*>(fx.get());
        FxCapability capability = FxCapabilityPerChannel;
        fx->capability(capability);
        const int channels = capability == FxCapabilityAllChannels ? 2 : 1;
        fx->setSampleRate(rate);
        fx->fxOnSampleRateChanged();
        fx->powerOn(true);
        IFxCommon::ProcessParam param{channels, kBlock, buffers.ins, buffers.outs, buffers.sides};
        DenormalGuard noDenormals;
        for (int b = 0; b < 4; ++b)
        {
            buffers.fill(Signal::Noise, kBlock, rng);
            fx->process(param);
        }
        const int count = fx->getNumParameters();
        for (int index = 0; index < count; ++index)
        {
            const float kept = fx->getParameter(index);
            for (float value : hostile)
            {
                fx->setParameter(index, value);
                for (int b = 0; b < 2; ++b)
                {
                    buffers.fill(Signal::Noise, kBlock, rng);
                    const int before = common != nullptr ? common->recoveredBlocks() : 0;
                    fx->process(param);
                    const int after = common != nullptr ? common->recoveredBlocks() : 0;
                    for (int ch = 0; ch < channels; ++ch)
                        for (int s = 0; s < kBlock; ++s)
                            ASSERT_TRUE(std::isfinite(buffers.out[ch][static_cast<size_t>(s)]))
                                << "parameter " << index << " = " << value << ": " << describe(id, rate, b, kBlock);
                    ASSERT_EQ(after, before) << "parameter " << index << " = " << value
                                             << " made the output non-finite: " << describe(id, rate, b, kBlock);
                }
            }
            fx->setParameter(index, kept);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllRegisteredEffects, EffectRobustness, ::testing::ValuesIn(testonlyfx::idsUnderTest()), idTestName);
} // namespace

TEST(AllocationCounter, SeesAllocationsOnlyWhileArmed)
{
    // Clang drops a new/delete pair whose pointer goes nowhere; each pointer
    // passes through this volatile, so every allocation here really happens.
    static void* volatile escaped = nullptr;
    escaped = new int(1);
    delete static_cast<int*>(escaped);
    alloc_counter::arm();
    std::vector<float> v(16);
    escaped = v.data();
    EXPECT_EQ(alloc_counter::disarm(), 1);
    escaped = new int(2);
    delete static_cast<int*>(escaped);
    alloc_counter::arm();
    EXPECT_EQ(alloc_counter::disarm(), 0);
}
