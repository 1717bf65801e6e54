// "mivo.combineFIR": the built-in responses by code, the user-response
// combination, the check of the result, and refused data.
#include "ToneMatchTestSupport.h"
#include "ToneMatching/CombineFIR.h"
#include "ampLib/CabCatalog.h"
#include "ampLib/CabDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace combine_fir_test
{
using namespace tonematchtest;

namespace
{
// Plays one silent 64-sample mono block and discards the output. New data and parameter values
// reach the result only inside process, so the tests call this after each change and before
// reading the result.
void processOnce(CombineFIR& fx)
{
    std::vector<float> in(64, 0.0f), out(64, 0.0f);
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    IFxCommon::ProcessParam p{1, 64, ins, outs, ins};
    fx.process(p);
}

// The size is asked for first because it follows the loaded FIR and the chosen response. Sizes and
// counts here are in floats, not bytes.
std::vector<float> result(CombineFIR& fx)
{
    std::vector<float> r(static_cast<size_t>(fx.getBinaryDataSize(0)));
    EXPECT_TRUE(fx.getBinaryData(0, r.data(), static_cast<int>(r.size())));
    return r;
}

// Takes its values by copy because setBinaryData needs a non-const pointer. That copy is destroyed
// on return, before the next process call, so the tests rely on the effect keeping no pointer to
// it.
bool give(CombineFIR& fx, int id, std::vector<float> values)
{
    return fx.setBinaryData(id, values.data(), static_cast<int>(values.size()));
}

// Needs n of at least 1, since the first tap is written unconditionally.
std::vector<float> unitImpulse(size_t n)
{
    std::vector<float> h(n, 0.0f);
    h[0] = 1.0f;
    return h;
}

// The code must name a built-in response: builtInRow answers -1 for others, which would index
// before the start of the table.
std::vector<float> table(float code)
{
    const float* t = s_CabDatabase_44[CombineFIR::builtInRow(code)].response;
    return std::vector<float>(t, t + CombineFIR::kBuiltInTaps);
}
} // namespace

TEST(CombineFIR, EveryCodeNamesItsRowOfTheMainCollection)
{
    struct Case
    {
        float code;
        const char* name;
    };
    const Case cases[] = {
        {0.001f, "T3_DeluxeRev12K56_U47_ConeEdge_3in_44"},
        {0.002f, "T3_TweedDeluxeP12R_R121_CapEdge_3in_44"},
        {0.003f, "T3_Matchless_G12M25_R121_CapEdge_1in_44"},
        {0.004f, "T3_JC120_Roland12s_R121_CapEdge_3in_44"},
        {0.005f, "T3_TwinJensenC12N_R121_CapEdge_0in_44"},
        {0.006f, "T3_VoxAC30Blue_SM7_OnAsix_Eleven_44"},
        {0.007f, "T3_VoxAC30Blues_SM7_ConeEdge_1in_44"},
        {0.008f, "T3_BassmanP10Qs_U47_Cone_3in_44"},
        {0.009f, "T3_Marshall1960B_V30s_R121_CapEdge_1in_44"},
        {0.010f, "T3_Marshall1960B_V30s_SM7_ConeEdge_1in_44"},
        {0.011f, "T3_Marshall1960B_T75s_SM7_ConeEdge_1in_44"},
        {0.012f, "T3_HiwattSE4123_R121_ConeEdge_1in_44"},
        {0.013f, "T3_MesaRectifierV30s_SM57_CapEdge_1in_44"},
        {0.014f, "T3_Marshall1960A_G12Ms_R121_CapEdge_3in_44"},
        {0.021f, "T3_TweedDeluxeP12R_C414_CapEdge_1in_44"},
        {0.022f, "T3_BassmanP10Qs_C414_CapEdge_1in_44"},
        {0.023f, "T3_TwinJensenC12N_C414_CapEdge_1in_44"},
        {0.024f, "T3_Marshall1960A_G12Ms_U87_CapEdge_1in_44"},
        {0.025f, "T3_VHT_Uberkab_V30_SM7_CapEdge_1in_44"},
        {0.026f, "T3_Orange4x12_V30s_U87_CapEdge_1in_44"},
        {0.027f, "T3_Randall_Uberkab_T75V30_SM7_CapEdge_1in_44"},
        {0.028f, "T3_Soldano412BLegendV12s_SM7_CapEdge_1in_44"},
        {0.029f, "T3_ENGLProV30s_SM7_CapEdge_1in_44"},
    };
    // One row number indexes both kMainRows and s_CabDatabase_44, so the two must stay in the same
    // order. The ASSERT on the row stops the test before a -1 could be used as an index.
    for (const Case& c : cases)
    {
        const int row = CombineFIR::builtInRow(c.code);
        ASSERT_GE(row, 0) << c.name;
        EXPECT_EQ("T3_" + std::string(CabCatalog::kMainRows[row].response) + "_44", c.name);
        EXPECT_EQ(s_CabDatabase_44[row].length, CabCatalog::kLength44);
    }
    // 0.015 and 0.020 are the ends of the gap between 0.014 and 0.021, and 0.030 is one step past
    // the last code. 0.0145 shows that a value between codes is not truncated to 0.014.
    for (float none : {0.0f, 0.015f, 0.020f, 0.0145f, 0.030f, 1.0f})
        EXPECT_EQ(CombineFIR::builtInRow(none), -1) << none;
}

TEST(CombineFIR, BuiltInCombinationConvolvesThenChecks)
{
    auto fx = std::make_unique<CombineFIR>();
    EXPECT_EQ(fx->getBinaryDataSize(0), 512);
    EXPECT_EQ(result(*fx), std::vector<float>(512, 0.0f));
    EXPECT_EQ(fx->getNumParameters(), 0);

    // A unit impulse combined with the 0.014 table is the table's first 471
    // taps (energy at the start: the check leaves it).
    ASSERT_TRUE(give(*fx, 0, unitImpulse(2048)));
    fx->setParameter(CombineFIR::Response, 0.014f);
    EXPECT_EQ(fx->getBinaryDataSize(0), 512) << "the result changes only when processed";
    processOnce(*fx);
    // Convolving with a unit impulse leaves the table as it is, and the result keeps the FIR's
    // 2048 taps, so zeros follow the table's last tap.
    std::vector<float> expected(2048, 0.0f);
    const std::vector<float> t = table(0.014f);
    std::copy(t.begin(), t.end(), expected.begin());
    EXPECT_EQ(result(*fx), expected);
    // The code does not read back: the getter answers 0 although 0.014 was set and used.
    EXPECT_EQ(fx->getParameter(CombineFIR::Response), 0.0f);

    // 0.0145 is no code: nothing changes.
    fx->setParameter(CombineFIR::Response, 0.0145f);
    processOnce(*fx);
    EXPECT_EQ(result(*fx), expected);

    // A 2048-tap noise FIR: the first 2048 samples of FIR * table.
    const std::vector<float> noise = [] {
        std::vector<float> v(2048);
        // The decay keeps the energy near the start, so the check leaves the combination alone and
        // a plain convolution can serve as the reference.
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = std::exp(-static_cast<float>(i) / 100.0f) * std::sin(0.37f * static_cast<float>(i * i % 101));
        return v;
    }();
    ASSERT_TRUE(give(*fx, 0, noise));
    fx->setParameter(CombineFIR::Response, 0.003f);
    processOnce(*fx);
    // The full convolution would have 2048 + 471 - 1 = 2518 samples; the last 470 are cut off.
    const std::vector<float> direct = convolve(noise, table(0.003f), 2048);
    const std::vector<float> combined = result(*fx);
    ASSERT_EQ(combined.size(), 2048u);
    // Direct float sums against double sums of up to 471 products.
    for (size_t i = 0; i < combined.size(); ++i)
        ASSERT_NEAR(combined[i], direct[i], 1e-5f) << i;
}

TEST(CombineFIR, OffCodesReturnTheCheckedFirItself)
{
    // A linear-phase FIR (a windowed sinc centred at 1023.5, small but not
    // silent at its start): the check converts it.
    std::vector<float> centred(2048);
    for (size_t i = 0; i < centred.size(); ++i)
    {
        // The half-sample centre keeps t away from zero, so sin(t) / t never divides by zero: the
        // smallest magnitude is 0.5 * 0.1 * pi, about 0.157.
        const double t = (static_cast<double>(i) - 1023.5) * 0.1 * M_PI;
        const double window = 0.54 - 0.46 * std::cos(2.0 * M_PI * static_cast<double>(i) / 2048.0);
        centred[i] = static_cast<float>(0.1 * std::sin(t) / t * window);
    }
    struct Case
    {
        float code;
        bool converted;
    };
    for (const Case c : {Case{0.016f, true}, Case{0.0f, true}})
    {
        auto fx = std::make_unique<CombineFIR>();
        // A real response is selected first, so the off code has to undo a choice and cannot pass
        // merely because nothing was ever selected.
        fx->setParameter(CombineFIR::Response, 0.014f);
        give(*fx, 0, centred);
        fx->setParameter(CombineFIR::Response, c.code);
        processOnce(*fx);
        const std::vector<float> r = result(*fx);
        ASSERT_EQ(r.size(), 2048u);
        // The input's energy lies around sample 1023.5, so a centre below 200 shows that the
        // conversion took place.
        EXPECT_LT(energyCentre(r), 200u) << c.code;
        // The sharp low-pass's deep stop band aliases in the cepstrum at twice
        // the length, rippling the pass band by some tenths of a dB; a FIR
        // not converted, or converted wrongly, misses by far more.
        for (double f : {0.0, 0.01, 0.02})
            EXPECT_NEAR(responseDb(r, f), responseDb(centred, f), 0.5) << c.code << " at " << f;
    }
    // A FIR with its energy at the start comes back exactly.
    auto fx = std::make_unique<CombineFIR>();
    fx->setParameter(CombineFIR::Response, 0.005f);
    fx->setParameter(CombineFIR::Response, 0.016f);
    const std::vector<float> h = unitImpulse(300);
    give(*fx, 0, h);
    processOnce(*fx);
    // Vector equality compares lengths too, so this also proves that a 300-tap FIR is not padded.
    EXPECT_EQ(result(*fx), h);
}

TEST(CombineFIR, UserResponseIsFilteredByTheShorterUnchecked)
{
    auto fx = std::make_unique<CombineFIR>();
    std::vector<float> fir(2048, 0.0f), ir(4096);
    fir[0] = 0.5f;
    fir[1024] = 0.25f; // a linear-phase-looking FIR: would be converted if checked
    // The remainder becomes a float before 2 is subtracted, so the factor runs -2, -1, 0, 1, 2
    // without unsigned wrap-around.
    for (size_t i = 0; i < ir.size(); ++i)
        ir[i] = std::exp(-static_cast<float>(i) / 700.0f) * ((i % 5) - 2.0f);
    // Switched on before any response is given, to cover the state where the flag is set but there
    // is nothing to filter.
    fx->setParameter(CombineFIR::UseUserResponse, 1.0f);
    ASSERT_TRUE(give(*fx, 0, fir));
    processOnce(*fx);
    EXPECT_EQ(result(*fx), fir) << "no user response yet: the FIR unchanged";

    ASSERT_TRUE(give(*fx, 1, ir));
    processOnce(*fx);
    const std::vector<float> r = result(*fx);
    // The result takes the longer input's length, the user response's 4096, not the full 4096 +
    // 2048 - 1 = 6143.
    ASSERT_EQ(r.size(), 4096u);
    const std::vector<float> expected = convolve(ir, fir, 4096);
    for (size_t i = 0; i < r.size(); ++i)
        ASSERT_NEAR(r[i], expected[i], 1e-6f) << i;

    fx->setParameter(CombineFIR::UseUserResponse, 0.0f);
    processOnce(*fx);
    // Only the length is compared, because with the flag off the FIR goes through the check again
    // and its taps may change.
    EXPECT_EQ(result(*fx).size(), 2048u);
}

TEST(CombineFIR, RefusedDataChangesNothing)
{
    auto fx = std::make_unique<CombineFIR>();
    ASSERT_TRUE(give(*fx, 0, unitImpulse(1024)));
    processOnce(*fx);
    const std::vector<float> before = result(*fx);
    std::vector<float> v(16, 1.0f);
    struct Refused
    {
        int id;
        void* data;
        int count;
    };
    // The last case claims far more floats than v holds, so the count has to be refused before any
    // data is read.
    for (const Refused r : {Refused{0, nullptr, 16}, Refused{1, nullptr, 16}, Refused{0, v.data(), 0},
                            Refused{0, v.data(), -4}, Refused{0, v.data(), CombineFIR::kMaxFloats + 1}})
    {
        EXPECT_FALSE(fx->setBinaryData(r.id, r.data, r.count)) << r.id << " " << r.count;
        // Processing after each refusal would bring out a change that had been stored but not yet
        // applied.
        processOnce(*fx);
        EXPECT_EQ(result(*fx), before);
    }
    EXPECT_TRUE(fx->setBinaryData(7, v.data(), 16)) << "other ids answer true and change nothing";
    processOnce(*fx);
    EXPECT_EQ(result(*fx), before);
    std::vector<float> out(2048);
    // The result holds 1024 floats, so 1025 is one too many even though the buffer has room for
    // 2048.
    EXPECT_FALSE(fx->getBinaryData(0, out.data(), 1025));
    EXPECT_FALSE(fx->getBinaryData(0, nullptr, 16));
    EXPECT_TRUE(fx->getBinaryData(3, out.data(), 16));
}
} // namespace combine_fir_test
