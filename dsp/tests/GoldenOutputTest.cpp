// Every registered effect (and every test-only one, tests/example), driven
// through the same fixed script at two rates, must give the output saved in
// tests/golden/ (one file per id): the sound of a block does not change when
// its code is reorganised.
//
// The script: a parameter set before the rate change, a rate change, a
// response given as binary data, power on, then a sine sweep on the left and
// seeded noise on the right (with a quiet stretch for the gate), in uneven
// blocks, with every parameter moved twice mid-stream. Saved are every 32nd
// output sample, the energy of each 256-sample stretch, and every
// parameter's name, list and text at three points.
//
// To save the files anew (only when a change of sound is intended):
//   MIVO_GOLDEN_WRITE=1 ./dsp_tests --gtest_filter='GoldenOutput*'
#include "Common/SharedRandom.h"
#include "Core/DenormalGuard.h"
#include "Core/LibCommon.h"
#include "Lib/FxRegistry.h"
#include "Lib/MultiChannelFx.h"
#include "example/TestOnlyEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kLength = 8192;
constexpr int kStep = 32;
constexpr int kChunk = 256;
constexpr float kRates[] = {44100.0f, 96000.0f};
constexpr int kBlocks[] = {256, 100, 512, 37, 300};

// Float arithmetic carries 24 bits (relative 6e-8); a block's chain of a few
// hundred operations, with filters that feed back, leaves differences of order
// 1e-6 of the signal's peak when only the order of operations changes. The
// bounds are a hundred times that: any real change of sound exceeds them.
constexpr double kSampleTolerance = 1e-4;
constexpr double kEnergyTolerance = 1e-4;

// A 32-bit linear congruential generator: the same numbers on every platform.
struct Lcg
{
    uint32_t state;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
    }
};

std::string narrow(const std::wstring& text)
{
    std::string s;
    for (wchar_t c : text)
        s += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
    return s;
}

std::string fileName(const std::string& id)
{
    return std::string(MIVO_GOLDEN_DIR) + "/" + id + ".txt";
}

// A parameter value for move `move`: a listed choice for lists, otherwise a
// value in 0..1 spread over the parameters.
float scriptedValue(DSPLib::MultiChannelFx& fx, int index, int move)
{
    const auto typeAndValues = fx.getParameterTypeAndValueList(index);
    const auto& values = typeAndValues.second;
    if (typeAndValues.first == 1 && !values.empty())
        return values[static_cast<size_t>(index + move) % values.size()];
    const double x = 0.5 + 0.45 * std::sin(1.7 * index + 2.3 * move);
    return static_cast<float>(x);
}

void describeParameters(DSPLib::MultiChannelFx& fx, const char* stage, std::ostringstream& out)
{
    for (int i = 0; i < fx.getNumParameters(); ++i)
        out << "T " << stage << " " << i << " " << narrow(fx.getParameterText(i)) << "\n";
}

void input(std::vector<float>& left, std::vector<float>& right, float rate)
{
    left.resize(kLength);
    right.resize(kLength);
    Lcg noise{12345u};
    double phase = 0.0;
    for (int s = 0; s < kLength; ++s)
    {
        // 40 Hz to 8 kHz, exponentially; quiet (-60 dB) from 2048 to 3072.
        const double f = 40.0 * std::pow(200.0, static_cast<double>(s) / kLength);
        phase += 2.0 * 3.141592653589793 * f / rate;
        const float amplitude = (s >= 2048 && s < 3072) ? 0.001f : 1.0f;
        left[static_cast<size_t>(s)] = amplitude * 0.5f * static_cast<float>(std::sin(phase));
        right[static_cast<size_t>(s)] = amplitude * 0.3f * noise.next();
    }
}

// The script's record of one id at one rate.
std::string run(const std::string& id, float rate)
{
    std::ostringstream out;
    out.precision(7);
    LibCommon::sampleRate = 44100.0f;
    // Effects with random wander draw the same sequence whatever ran before.
    sharedrandom::seed(sharedrandom::kStartSeed);
    DSPLib::MultiChannelFx fx(id);
    fx.setChannels(2);
    const int count = fx.getNumParameters();
    out << "T rate " << rate << " parameters " << count << "\n";
    for (int i = 0; i < count; ++i)
    {
        const auto tv = fx.getParameterTypeAndValueList(i);
        out << "T name " << i << " " << narrow(fx.getParameterName(i)) << " type " << tv.first;
        for (float v : tv.second)
            out << " " << v;
        out << "\n";
    }
    describeParameters(fx, "initial", out);

    if (count > 0)
        fx.setParameter(0, scriptedValue(fx, 0, 3));
    fx.setSampleRate(rate);
    Lcg taps{777u};
    // 300 taps, told as a size in bytes; zeros follow up to as many floats, so
    // an effect that counts its data in floats reads inside the buffer too.
    constexpr size_t kTaps = 300;
    std::vector<float> response(kTaps * sizeof(float), 0.0f);
    for (size_t k = 0; k < kTaps; ++k)
        response[k] = taps.next() * std::exp(-static_cast<float>(k) / 40.0f);
    fx.setBinaryData(0, response.data(), static_cast<int>(kTaps * sizeof(float)));
    fx.powerOn(true);

    std::vector<float> in[2], side[2], result[2];
    input(in[0], in[1], rate);
    for (int ch = 0; ch < 2; ++ch)
    {
        side[ch] = in[ch];
        result[ch].assign(kLength, 0.0f);
    }

    int done = 0, block = 0, move = 0;
    while (done < kLength)
    {
        const int n = std::min(kBlocks[block++ % 5], kLength - done);
        if ((move == 0 && done >= 2560) || (move == 1 && done >= 5120))
        {
            ++move;
            for (int i = 0; i < count; ++i)
                fx.setParameter(i, scriptedValue(fx, i, move));
            describeParameters(fx, move == 1 ? "moved" : "movedAgain", out);
        }
        float* ins[2] = {in[0].data() + done, in[1].data() + done};
        float* sides[2] = {side[0].data() + done, side[1].data() + done};
        float* outs[2] = {result[0].data() + done, result[1].data() + done};
        IFxCommon::ProcessParam param{2, n, ins, outs, sides};
        {
            DenormalGuard noDenormals;
            fx.process(param);
        }
        done += n;
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        out << "S " << ch;
        for (int s = kStep - 1; s < kLength; s += kStep)
            out << " " << result[ch][static_cast<size_t>(s)];
        out << "\nE " << ch;
        for (int c = 0; c < kLength; c += kChunk)
        {
            double energy = 0.0;
            for (int s = c; s < c + kChunk; ++s)
                energy += static_cast<double>(result[ch][static_cast<size_t>(s)]) * result[ch][static_cast<size_t>(s)];
            out << " " << energy;
        }
        out << "\n";
    }
    LibCommon::sampleRate = 44100.0f;
    sharedrandom::seed(sharedrandom::kStartSeed);
    return out.str();
}

std::string record(const std::string& id)
{
    std::string all;
    for (float rate : kRates)
        all += run(id, rate);
    return all;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

std::vector<double> numbers(const std::string& line)
{
    std::istringstream in(line.substr(2));
    std::vector<double> values;
    for (double v; in >> v;)
        values.push_back(v);
    return values;
}

class GoldenOutput : public ::testing::TestWithParam<std::string>
{
protected:
    void TearDown() override
    {
        LibCommon::sampleRate = 44100.0f;
        sharedrandom::seed(sharedrandom::kStartSeed);
    }
};

TEST_P(GoldenOutput, SameAsSaved)
{
    const std::string id = GetParam();
    const auto registration = testonlyfx::registerIfTestOnly(id);
    const std::string now = record(id);
    if (std::getenv("MIVO_GOLDEN_WRITE") != nullptr)
    {
        std::ofstream(fileName(id)) << now;
        GTEST_SKIP() << "saved " << fileName(id);
    }
    std::ifstream file(fileName(id));
    // A new effect has nothing saved until its sound is settled.
    if (!file.good())
        GTEST_SKIP() << "no saved output for " << id << " yet (MIVO_GOLDEN_WRITE=1 saves it)";
    std::stringstream saved;
    saved << file.rdbuf();

    const auto expected = lines(saved.str());
    const auto actual = lines(now);
    ASSERT_EQ(actual.size(), expected.size()) << id;
    for (size_t k = 0; k < expected.size(); ++k)
    {
        const std::string& e = expected[k];
        const std::string& a = actual[k];
        if (e.rfind("T ", 0) == 0)
        {
            EXPECT_EQ(a, e) << id;
            continue;
        }
        ASSERT_EQ(a.substr(0, 2), e.substr(0, 2)) << id << " line " << k;
        const auto want = numbers(e);
        const auto got = numbers(a);
        ASSERT_EQ(got.size(), want.size()) << id << " line " << k;
        // Differences count relative to the line's peak (a sample near a zero
        // crossing carries the rounding of the whole waveform).
        double peak = 1e-3;
        for (size_t i = 1; i < want.size(); ++i)
            peak = std::max(peak, std::fabs(want[i]));
        const double tolerance = (e[0] == 'S' ? kSampleTolerance : kEnergyTolerance) * peak;
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_NEAR(got[i], want[i], tolerance) << id << " line " << k << " (" << e.substr(0, 3) << ") value " << i;
    }
}

std::string testName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (char c : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(AllRegisteredEffects, GoldenOutput, ::testing::ValuesIn(testonlyfx::idsUnderTest()), testName);
} // namespace
