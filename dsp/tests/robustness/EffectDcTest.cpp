// Every registered effect (and the test-only ones, tests/example), on a signal
// without DC, must leave no DC at its output: at the default settings and
// with each parameter alone at 0 and at 1, at two rates, in silence, on a
// -12 dBFS 1 kHz sine and in the silence after
// it. An offset at the output thumps when the block is switched, eats the next
// stage's headroom and moves every later curve off its centre.
//
// The measure is the mean over the last stretch of each part. A blocker at a
// few hertz settles within a fraction of a second, but the echoes of its
// settling ring on in a delay's feedback; so a part whose mean is still too
// high is played on, a second at a time up to a limit, and only an offset
// that stays counts. The parts are short where they suffice, which keeps the
// whole registry within a few minutes.
#include "Core/DenormalGuard.h"
#include "Core/LibCommon.h"
#include "Lib/FxRegistry.h"
#include "Lib/MultiChannelFx.h"
#include "IdTestName.h"
#include "example/TestOnlyEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Named apart from the other harness files' helpers: the program may compile
// its files as one.
namespace dc
{
constexpr float kRates[] = {44100.0f, 96000.0f};
constexpr int kBlock = 512;
// Mean of the output, as a fraction of full scale, that counts as DC.
constexpr double kMaxDc = 0.01;
constexpr double kSineAmplitude = 0.25118864; // -12 dBFS
// The averaged stretch: 150 periods of the sine, so that what is left of the
// sine itself in the mean is below 1e-4.
constexpr double kMeasuredSeconds = 0.15;
// A part played on is averaged over whole seconds: a slow wobble (a pitch
// shifter's frames, a sweep) then cancels, an offset stays.
constexpr double kLongMeasure = 1.0;

// One part of the run: its signal, its first length and the longest it is
// played on while its mean stays too high.
struct Stretch
{
    const char* name;
    bool sine;
    double seconds;
    double longestSeconds;
};
constexpr Stretch kStretches[] = {
    {"in silence", false, 0.25, 1.25},
    {"on the sine", true, 0.5, 2.5},
    {"in the silence after the sine", false, 0.5, 2.5},
};
constexpr int kStretchCount = static_cast<int>(std::size(kStretches));

struct Means
{
    double mean[kStretchCount][2] = {};
};

class DcRunner
{
public:
    explicit DcRunner(float rate) : rate_(rate)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            in_[ch].assign(kBlock, 0.0f);
            out_[ch].assign(kBlock, 0.0f);
            side_[ch].assign(kBlock, 0.0f);
            ins_[ch] = in_[ch].data();
            outs_[ch] = out_[ch].data();
            sides_[ch] = side_[ch].data();
        }
    }

    Means run(DSPLib::MultiChannelFx& fx)
    {
        Means result;
        DenormalGuard noDenormals;
        fx.powerOn(true);
        for (int p = 0; p < kStretchCount; ++p)
            part(fx, kStretches[p], result.mean[p]);
        return result;
    }

private:
    void part(DSPLib::MultiChannelFx& fx, const Stretch& part, double* means)
    {
        play(fx, part.sine, part.seconds - kMeasuredSeconds, nullptr);
        play(fx, part.sine, kMeasuredSeconds, means);
        for (double played = part.seconds; !settled(means) && played < part.longestSeconds; played += kLongMeasure)
            play(fx, part.sine, kLongMeasure, means);
    }

    static bool settled(const double* means) { return std::fabs(means[0]) < kMaxDc && std::fabs(means[1]) < kMaxDc; }

    // Plays `seconds` of the signal; with `means`, the mean of each channel's output.
    void play(DSPLib::MultiChannelFx& fx, bool sine, double seconds, double* means)
    {
        const long total = static_cast<long>(seconds * rate_);
        double sums[2] = {0.0, 0.0};
        for (long done = 0; done < total; done += kBlock)
        {
            const int samples = static_cast<int>(std::min<long>(kBlock, total - done));
            for (int s = 0; s < samples; ++s)
            {
                const double t = static_cast<double>(phase_++) / rate_;
                const float v = sine ? static_cast<float>(kSineAmplitude * std::sin(2.0 * M_PI * 1000.0 * t)) : 0.0f;
                for (int ch = 0; ch < 2; ++ch)
                {
                    in_[ch][static_cast<size_t>(s)] = v;
                    side_[ch][static_cast<size_t>(s)] = v;
                }
            }
            IFxCommon::ProcessParam param{2, samples, ins_, outs_, sides_};
            fx.process(param);
            for (int ch = 0; ch < 2; ++ch)
                for (int s = 0; s < samples; ++s)
                    sums[ch] += out_[ch][static_cast<size_t>(s)];
        }
        if (means != nullptr)
            for (int ch = 0; ch < 2; ++ch)
                means[ch] = total > 0 ? sums[ch] / static_cast<double>(total) : 0.0;
    }

    float rate_;
    long phase_ = 0;
    std::vector<float> in_[2], out_[2], side_[2];
    float* ins_[2];
    float* outs_[2];
    float* sides_[2];
};

struct Setting
{
    int index; // -1: every parameter at its default
    float value;
};

std::string describe(const std::string& id, float rate, const Setting& setting)
{
    std::ostringstream s;
    s << id << " at " << rate << " Hz, ";
    if (setting.index < 0)
        s << "default settings";
    else
        s << "parameter " << setting.index << " at " << setting.value;
    return s.str();
}

class EffectDc : public ::testing::TestWithParam<std::string>
{
protected:
    void TearDown() override { LibCommon::sampleRate = 44100.0f; }
};

TEST_P(EffectDc, NoDcAtTheOutputAtAnySetting)
{
    const std::string id = GetParam();
    const auto registration = testonlyfx::registerIfTestOnly(id);
    std::ostringstream failures;
    for (float rate : kRates)
    {
        int count = 0;
        {
            DSPLib::MultiChannelFx probe(id);
            count = probe.getNumParameters();
        }
        std::vector<Setting> settings{{-1, 0.0f}};
        for (int i = 0; i < count; ++i)
        {
            settings.push_back({i, 0.0f});
            settings.push_back({i, 1.0f});
        }
        for (const Setting& setting : settings)
        {
            DSPLib::MultiChannelFx fx(id);
            fx.setChannels(2);
            fx.setSampleRate(rate);
            if (setting.index >= 0)
                fx.setParameter(setting.index, setting.value);
            DcRunner runner(rate);
            const Means r = runner.run(fx);
            for (int p = 0; p < kStretchCount; ++p)
                for (int ch = 0; ch < 2; ++ch)
                    if (std::fabs(r.mean[p][ch]) >= kMaxDc)
                        failures << "\n  " << describe(id, rate, setting) << ", channel " << ch << ": " << r.mean[p][ch]
                                 << " " << kStretches[p].name;
        }
    }
    const std::string found = failures.str();
    EXPECT_TRUE(found.empty()) << "mean output at or above " << kMaxDc << " of full scale:" << found;
}

INSTANTIATE_TEST_SUITE_P(AllRegisteredEffects, EffectDc, ::testing::ValuesIn(testonlyfx::idsUnderTest()), idTestName);
} // namespace dc
} // namespace
