// "mivo.BinaryDataCheck": a linear-phase FIR is made minimum phase, anything
// else comes back as given; refused data changes nothing.
#include "Fir/FIR2Imp.h"
#include "ToneMatchTestSupport.h"
#include "ToneMatching/FIRDataCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace fir_data_check_test
{
using namespace tonematchtest;

namespace
{
constexpr int kTaps = FIRDataCheck::kTaps;
constexpr int kBytes = FIRDataCheck::kBytes;

// A windowed frequency-sampling design centred at 1023.5: a low-pass with a
// gentle slope from 2 kHz on (at 44.1 kHz).
std::vector<float> linearPhaseDesign()
{
    std::vector<float> f(kTaps), m(kTaps), h(kTaps);
    for (int k = 0; k < kTaps; ++k)
    {
        f[static_cast<size_t>(k)] = static_cast<float>(k) / kTaps;
        m[static_cast<size_t>(k)] = k < 186 ? 1.0f : 186.0f / static_cast<float>(k);
    }
    FIR2Imp::CreatFIR(kTaps, f.data(), m.data(), kTaps, h.data());
    return h;
}

std::vector<float> readBack(FIRDataCheck& check)
{
    std::vector<float> h(kTaps);
    EXPECT_TRUE(check.getBinaryData(0, h.data(), kBytes));
    return h;
}
} // namespace

TEST(FIRDataCheck, ConvertsALinearPhaseFirKeepingItsMagnitude)
{
    auto check = std::make_unique<FIRDataCheck>();
    std::vector<float> h = linearPhaseDesign();
    ASSERT_GT(energyCentre(h), 1000u);
    EXPECT_TRUE(check->setBinaryData(0, h.data(), kBytes));
    const std::vector<float> converted = readBack(*check);
    EXPECT_LT(energyCentre(converted), 200u);
    // The cepstral transform keeps the magnitude within a few hundredths of a
    // dB over the pass band and the slope (well above its -240 dB floor).
    for (double f : {100.0, 1000.0, 4000.0, 10000.0})
        EXPECT_NEAR(responseDb(converted, f / 44100.0), responseDb(h, f / 44100.0), 0.05) << f;

    // Its own output is minimum phase: a second pass leaves it alone.
    std::vector<float> again = converted;
    EXPECT_FALSE(FIRDataCheck::MinimumPhaseCheck(again.data(), kTaps));
    EXPECT_EQ(again, converted);
}

TEST(FIRDataCheck, LeavesOtherFiltersAsGiven)
{
    std::vector<float> decaying(kTaps), zeros(kTaps, 0.0f), quietStart(kTaps, 0.0f);
    for (int i = 0; i < kTaps; ++i)
        decaying[static_cast<size_t>(i)] = std::exp(-static_cast<float>(i) / 50.0f) * ((i % 3) - 1.0f);
    // The first quarter sums to 1e-6, below the 1e-5 that counts as a start.
    quietStart[0] = 1e-6f;
    quietStart[1000] = 1.0f;
    struct Case
    {
        const char* what;
        const std::vector<float>& taps;
    };
    for (const Case& c : {Case{"minimum phase", decaying}, Case{"all zero", zeros}, Case{"silent start", quietStart}})
    {
        SCOPED_TRACE(c.what);
        auto check = std::make_unique<FIRDataCheck>();
        std::vector<float> h = c.taps;
        EXPECT_FALSE(check->setBinaryData(0, h.data(), kBytes));
        EXPECT_EQ(check->getBinaryDataSize(0), kBytes);
        EXPECT_EQ(readBack(*check), c.taps);
    }
    std::vector<float> three = {0.0f, 1.0f, 0.0f};
    EXPECT_FALSE(FIRDataCheck::MinimumPhaseCheck(three.data(), 3));
}

TEST(FIRDataCheck, RefusesWrongDataAndAnswersNothingBeforeTheFirst)
{
    auto check = std::make_unique<FIRDataCheck>();
    std::vector<float> h = linearPhaseDesign();
    std::vector<float> out(kTaps + 1, 7.0f);
    EXPECT_EQ(check->getBinaryDataSize(0), 0);
    EXPECT_FALSE(check->getBinaryData(0, out.data(), kBytes));
    struct Refused
    {
        int id;
        void* data;
        int size;
    };
    for (const Refused r : {Refused{0, h.data(), kBytes - 4}, Refused{0, h.data(), kBytes + 4},
                            Refused{0, nullptr, kBytes}, Refused{1, h.data(), kBytes}})
    {
        EXPECT_FALSE(check->setBinaryData(r.id, r.data, r.size));
        EXPECT_EQ(check->getBinaryDataSize(0), 0) << r.id << " " << r.size;
    }
    ASSERT_TRUE(check->setBinaryData(0, h.data(), kBytes));
    EXPECT_EQ(check->getBinaryDataSize(1), 0);
    EXPECT_FALSE(check->getBinaryData(1, out.data(), kBytes));
    EXPECT_FALSE(check->getBinaryData(0, out.data(), kBytes - 4)) << "would write past the buffer";

    check->setParameter(0, 0.7f);
    EXPECT_FLOAT_EQ(check->getParameter(0), 0.7f);
    EXPECT_EQ(check->getNumParameters(), 1);
}
} // namespace fir_data_check_test
