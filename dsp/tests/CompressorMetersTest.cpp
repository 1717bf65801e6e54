// Every compressor id, created through the registry: each meter it reports
// is one float, and every reading stays finite for silence and for full-scale
// input, however often the page polls.
#include "CompressorTestSupport.h"
#include "Core/FxCommon.h"
#include "Lib/FxRegistry.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace compressor_meters_test
{
namespace
{
struct CompressorId
{
    const char* id;
    // Valid meter ids run from 0 to meters - 1; with 0, the size check expects 0 bytes for ids 0
    // to 3 and nothing is polled.
    int meters;
};
constexpr CompressorId kIds[] = {
    {"TRV.ThreeBandComp", 3}, {"TRV.AdvComp", 3},   {"ORBA.LA2A", 3},          {"TRV.LA2A", 3},
    {"ORBA.BBEOpticalComp", 0}, {"TRV.BBEOpticalComp", 0}, {"ORBA.KeeleyComp", 0}, {"TRV.KeeleyComp", 0},
    {"ORBA.BassComp", 0},     {"TRV.BassComp", 0},  {"ORBA.CompRack", 3},      {"TRV.CompRack", 3},
};
} // namespace

TEST(CompressorMeters, EveryReadingStaysFiniteForSilenceAndFullScale)
{
    DSPLib::initFactories();
    for (float r : {22050.0f, 44100.0f, 96000.0f})
    {
        testsupport::RateScope rate(r);
        for (const auto& c : kIds)
        {
            std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(c.id));
            ASSERT_NE(fx, nullptr) << c.id;
            fx->fxOnSampleRateChanged();
            for (int id = 0; id < 4; ++id)
                EXPECT_EQ(fx->realtimeDataSize(id), id < c.meters ? 4 : 0) << c.id << " " << id;
            // Two silent blocks of 2048 samples, about 43 ms at 96000 Hz, so the fades are over
            // before anything is measured.
            comptest::switchOn(*fx);
            for (float level : {0.0f, 1.0f, -1.0f, 0.0f})
            {
                // One second in a single block. The instance is kept between levels, so the last
                // 0.0f reads the meters as they fall back from full scale.
                const auto out = comptest::run(*fx, comptest::constant(static_cast<int>(r), level));
                for (float v : out)
                    ASSERT_TRUE(std::isfinite(v)) << c.id;
                // No audio runs between polls, so a meter that changes its state when read gets 50
                // chances to drift.
                for (int poll = 0; poll < 50; ++poll)
                    for (int id = 0; id < c.meters; ++id)
                    {
                        const float v = comptest::reading(*fx, id);
                        // 12345 is what reading() gives when the effect refuses the id or writes
                        // nothing; it is finite, so isfinite alone would accept it.
                        ASSERT_TRUE(std::isfinite(v) && v != 12345.0f) << c.id << " meter " << id << " level " << level;
                        ASSERT_LE(v, 3.0f) << c.id;
                    }
            }
        }
    }
}
} // namespace compressor_meters_test
