// What the eight first-generation filter pedals share: created by id, one
// instance per channel, parameter counts, stored values kept as given and
// out-of-range values played safely, and the indices that change nothing.
#include "DspTestSupport.h"
#include "FilterPedalDriver.h"
#include "Lib/FxRegistry.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
struct Pedal
{
    const char* id;
    int parameters;
    int inertIndex; // stored only (or the first past the last)
};
constexpr Pedal kPedals[] = {
    {"GraphicalEQ7", 5, 5}, {"AttackEQ", 3, 3},  {"AcousticEQ", 7, 7}, {"PQ4Orlo", 7, 7},
    {"CryWah", 1, 1},       {"AutoWah01", 4, 4}, {"MuTron", 5, 5},     {"QTron", 6, 5},
};

std::unique_ptr<FxCommon> create(const char* id)
{
    IFxCommon* fx = DSPLib::CreateFx(id);
    return std::unique_ptr<FxCommon>(dynamic_cast<FxCommon*>(fx));
}
} // namespace

TEST(FirstGenerationFilterPedals, CreatedByIdAsPerChannelEffects)
{
    for (const Pedal& p : kPedals)
    {
        auto fx = create(p.id);
        ASSERT_NE(fx, nullptr) << p.id;
        EXPECT_EQ(fx->getNumParameters(), p.parameters) << p.id;
        FxCapability cap = FxCapabilityAllChannels;
        fx->capability(cap);
        EXPECT_EQ(cap, FxCapabilityPerChannel) << p.id;
    }
}

TEST(FirstGenerationFilterPedals, OutOfRangeValuesAreKeptAndPlayFinite)
{
    for (float rate : {22050.0f, 96000.0f})
    {
        dsptest::RateScope scope(rate);
        for (const Pedal& p : kPedals)
            for (float stored : {10.0f, -1.0f})
            {
                auto fx = create(p.id);
                for (int i = 0; i < p.parameters; ++i)
                    fx->setParameter(i, stored);
                for (int i = 0; i < p.parameters; ++i)
                    EXPECT_EQ(fx->getParameter(i), stored) << p.id << " " << i;
                pedaltest::switchOn(*fx);
                const auto out = pedaltest::run(*fx, testsupport::uniformNoise(static_cast<int>(rate), 1.0f, 17), 300);
                bool finite = true;
                for (float v : out)
                    finite = finite && std::isfinite(v);
                EXPECT_TRUE(finite) << p.id << " with every value at " << stored << ", " << rate << " Hz";
                EXPECT_EQ(fx->recoveredBlocks(), 0) << p.id;
            }
    }
}

TEST(FirstGenerationFilterPedals, StoredOnlyAndMissingIndicesChangeNothing)
{
    const auto in = testsupport::uniformNoise(6000, 0.5f, 23);
    for (const Pedal& p : kPedals)
    {
        auto plain = create(p.id), touched = create(p.id);
        touched->setParameter(p.inertIndex, 0.93f);
        touched->setParameter(p.parameters, 0.93f);
        touched->setParameter(-1, 0.93f);
        pedaltest::switchOn(*plain);
        pedaltest::switchOn(*touched);
        EXPECT_EQ(pedaltest::run(*plain, in), pedaltest::run(*touched, in)) << p.id;
    }
}
