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

namespace first_generation_filter_pedals_test
{
namespace
{
// One row of expectations per pedal. Where no knob is inert, inertIndex equals the parameter count
// and so names a missing index; only QTron has a real one, 5 of its 6.
struct Pedal
{
    const char* id;
    int parameters;
    int inertIndex; // stored only (or the first past the last)
    bool rateChangeClearsTail;
};
constexpr Pedal kPedals[] = {
    {"GraphicalEQ7", 5, 5, false}, {"AttackEQ", 3, 3, false},  {"AcousticEQ", 7, 7, false}, {"PQ4Orlo", 7, 7, false},
    {"CryWah", 1, 1, true},        {"AutoWah01", 4, 4, false}, {"MuTron", 5, 5, false},     {"QTron", 6, 5, false},
};

// Hands the raw pointer from the registry to a unique_ptr, so each pedal is freed at the end of
// its loop pass. The cast yields null if the object is not an FxCommon.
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
        // Starts from the opposite answer, so the check passes only if the pedal writes the value
        // itself.
        FxCapability cap = FxCapabilityAllChannels;
        fx->capability(cap);
        EXPECT_EQ(cap, FxCapabilityPerChannel) << p.id;
    }
}

// Stored values must read back unclamped, 10 as 10 and -1 as -1, while a second of full-scale
// noise still gives finite output at a low and a high rate.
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
                // Gathered into one flag so that a failure is reported once per pedal and setting,
                // not once per sample.
                bool finite = true;
                for (float v : out)
                    finite = finite && std::isfinite(v);
                EXPECT_TRUE(finite) << p.id << " with every value at " << stored << ", " << rate << " Hz";
                // Finite output alone is not enough: it must be reached without any block having
                // been recovered.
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
        // For most pedals this is the same missing index as the next call; for QTron it is a real
        // knob, which must store without being heard.
        touched->setParameter(p.inertIndex, 0.93f);
        touched->setParameter(p.parameters, 0.93f);
        touched->setParameter(-1, 0.93f);
        pedaltest::switchOn(*plain);
        pedaltest::switchOn(*touched);
        EXPECT_EQ(pedaltest::run(*plain, in), pedaltest::run(*touched, in)) << p.id;
    }
}

TEST(FirstGenerationFilterPedals, RateChangeKeepsTheTailsButTheCryWahs)
{
    const auto in = testsupport::uniformNoise(2000, 0.5f, 29);
    for (const Pedal& p : kPedals)
    {
        auto fx = create(p.id);
        fx->setParameter(0, 0.9f); // every first knob leaves a tail (a boost, a peak, a mode)
        pedaltest::switchOn(*fx);
        pedaltest::run(*fx, in);
        // The rate changes only after the noise has run, so the filters hold state from the old
        // rate when the pedal is notified.
        dsptest::RateScope scope(48000.0f);
        fx->fxOnSampleRateChanged();
        EXPECT_EQ(fx->getParameter(0), 0.9f) << p.id;
        const auto tail = pedaltest::run(*fx, pedaltest::dc(16, 0.0f));
        double energy = 0.0;
        for (float v : tail)
            energy += static_cast<double>(v) * v;
        // Exact zero is the right test here: cleared filters fed with zeros give exactly 0, while
        // any remaining state adds a positive square. Sixteen samples are short enough to catch a
        // tail before it dies away.
        EXPECT_EQ(energy == 0.0, p.rateChangeClearsTail) << p.id << ": " << energy;
    }
}
} // namespace first_generation_filter_pedals_test
