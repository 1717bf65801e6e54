// Cabinet and response blocks convert and cut their responses ahead, in
// prepareParameter and prepareBinaryData (on the editing thread, without the
// engine lock): the setParameter or setBinaryData that follows only adopts
// the result, and sounds exactly as one that designs inline. A result made
// for another value or other data is not adopted.
#include "CabTestSupport.h"
#include "Core/FxBase.h"
#include "Core/PreparesBinaryData.h"
#include "Core/PreparesParameters.h"
#include "TestSupport/AllocationCounter.h"
#include "mivoAmp/mivoAmp2Cab.h"
#include "mivoAmp/mivoAmp2Celestion.h"
#include "mivoAmp/mivoCab.h"
#include "mivoAmp/mivoCabAMCombine.h"
#include "mivoAmp/mivoIRLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using cabtest::RateScope;

namespace
{
// One edit: the value prepared ahead, then the value set (mostly the same).
struct Edit
{
    int index;
    float prepared;
    float set;
};

struct Case
{
    const char* name;
    std::function<std::unique_ptr<FxBase>()> make;
    std::vector<Edit> edits;
};

// A decaying response, as a user's recording would be.
std::vector<float> decayingResponse()
{
    std::vector<float> h = cabtest::noise(1500, 5);
    for (size_t i = 0; i < h.size(); ++i)
        h[i] *= std::exp(-static_cast<float>(i) / 200.0f);
    return h;
}

std::unique_ptr<FxBase> loaderWithResponse()
{
    auto fx = std::make_unique<mivoIRLoader>();
    std::vector<float> h = decayingResponse();
    fx->setBinaryData(0, h.data(), static_cast<int>(h.size() * sizeof(float)));
    return fx;
}

const std::vector<Edit> kCabEdits = {
    {mivoCab::Cabinet, 0.004f, 0.004f},
    {mivoCab::Cabinet, 0.5f, 0.5f}, // no code: row 0
    {mivoCab::Cabinet, 0.012f, 0.012f},
    {mivoCab::Cabinet, 0.002f, 0.006f},
};

const std::vector<Case>& cases()
{
    using Celestion = mivoAmp2Celestion;
    static const std::vector<Case> all = {
        {"cab2celestion",
         [] { return std::make_unique<mivoAmp2Celestion>(); },
         {{Celestion::Cabinet, 0.005f, 0.005f},
          {Celestion::Back, 1.0f, 1.0f},
          {Celestion::Mic1Type, 0.002f, 0.002f},
          {Celestion::Mic2Type, 0.004f, 0.004f},
          {Celestion::Cabinet, 0.0f, 0.0f}, // row 0: the stand-in
          {Celestion::Cabinet, 0.02f, 0.03f},
          {Celestion::Mic1Type, 0.003f, 0.001f}}},
        {"cab2",
         [] { return std::make_unique<mivoAmp2Cab>(); },
         {{mivoAmp2Cab::Cabinet, 0.003f, 0.003f},
          {mivoAmp2Cab::Cabinet, 0.02f, 0.02f},
          {mivoAmp2Cab::Cabinet, 0.0f, 0.0f},
          {mivoAmp2Cab::Cabinet, 0.04f, 0.01f}}},
        {"cab", [] { return std::make_unique<mivoCab>(); }, kCabEdits},
        {"IRLoader",
         loaderWithResponse,
         {{mivoIRLoader::Length, 0.3f, 0.3f},
          {mivoIRLoader::ResponseRate, 48000.0f, 48000.0f},
          {mivoIRLoader::Length, 1.0f, 1.0f},
          {mivoIRLoader::ResponseRate, 96000.0f, 22050.0f},
          {mivoIRLoader::Length, 0.5f, 0.6f},
          {mivoIRLoader::ResponseRate, -1.0f, -1.0f}}},
    };
    return all;
}

void settle(FxBase& fx)
{
    cabtest::Driver(fx, 256).powerOnAndSettle();
}

std::vector<float> play(FxBase& fx)
{
    return cabtest::Driver(fx, 256).run(cabtest::noise(1024, 11));
}
} // namespace

TEST(CabinetDesignAhead, AnEditPreparedAheadSoundsAsOneDesignedInline)
{
    for (float rate : {44100.0f, 48000.0f})
        for (const Case& c : cases())
        {
            const RateScope scope(rate);
            auto ahead = c.make();
            auto inline_ = c.make();
            settle(*ahead);
            settle(*inline_);
            for (const Edit& e : c.edits)
            {
                prepareParameterOf(*ahead, e.index, e.prepared);
                ahead->setParameter(e.index, e.set);
                inline_->setParameter(e.index, e.set);
                // Bit for bit: adopting a result is the same design, made earlier.
                ASSERT_EQ(play(*ahead), play(*inline_))
                    << c.name << " at " << rate << " Hz, parameter " << e.index << " prepared " << e.prepared
                    << " set " << e.set;
            }
        }
}

// A conversion allocates its result; adopting a prepared one does not. So a
// setParameter that allocates nothing converted nothing under the lock. (The
// first-generation cabinet plays stored responses, converts nothing, and
// cuts them into buffers it has: it is counted below.)
TEST(CabinetDesignAhead, ASetParameterPreparedAheadConvertsNothing)
{
    for (float rate : {44100.0f, 48000.0f})
        for (const Case& c : cases())
        {
            if (std::string(c.name) == "cab")
                continue;
            const RateScope scope(rate);
            auto fx = c.make();
            settle(*fx);
            for (const Edit& e : c.edits)
            {
                if (e.prepared != e.set)
                    continue;
                prepareParameterOf(*fx, e.index, e.set);
                alloc_counter::arm();
                fx->setParameter(e.index, e.set);
                EXPECT_EQ(alloc_counter::disarm(), 0)
                    << c.name << " at " << rate << " Hz, parameter " << e.index << " = " << e.set;
            }
        }
}

TEST(CabinetDesignAhead, ASetParameterNotPreparedConvertsInline)
{
    const RateScope scope(48000.0f);
    for (const Case& c : cases())
    {
        if (std::string(c.name) == "cab")
            continue;
        auto fx = c.make();
        settle(*fx);
        const Edit& e = c.edits.front();
        alloc_counter::arm();
        fx->setParameter(e.index, e.set);
        EXPECT_GT(alloc_counter::disarm(), 0) << c.name << ": the counter sees a design";
    }
}

TEST(CabinetDesignAhead, TheFirstGenerationCabinetCutsItsResponseAhead)
{
    for (float rate : {44100.0f, 48000.0f})
    {
        const RateScope scope(rate);
        mivoCab fx;
        settle(fx);
        for (const Edit& e : kCabEdits)
        {
            const int before = fx.cabSim().responsesCut();
            prepareParameterOf(fx, e.index, e.prepared);
            const int prepared = fx.cabSim().responsesCut();
            EXPECT_EQ(prepared, before + 1) << rate << " Hz, " << e.prepared;
            fx.setParameter(e.index, e.set);
            // Cut again under the lock only when set to another value than prepared.
            EXPECT_EQ(fx.cabSim().responsesCut(), prepared + (e.prepared == e.set ? 0 : 1))
                << rate << " Hz, " << e.prepared << " then " << e.set;
        }
    }
}

namespace
{
std::vector<float> bytesOf(int n, unsigned seed)
{
    std::vector<float> h = cabtest::noise(n, seed);
    for (size_t i = 0; i < h.size(); ++i)
        h[i] *= std::exp(-static_cast<float>(i) / 150.0f);
    return h;
}

struct DataCase
{
    const char* name;
    std::function<std::unique_ptr<FxBase>()> make;
};

const std::vector<DataCase>& dataCases()
{
    static const std::vector<DataCase> all = {
        {"IRLoader",
         [] {
             auto fx = std::make_unique<mivoIRLoader>();
             fx->setParameter(mivoIRLoader::ResponseRate, 44100.0f); // converted at 48 kHz
             return fx;
         }},
        {"CabAMCombine",
         [] {
             auto fx = std::make_unique<mivoCabAMCombine>();
             fx->setParameter(mivoCabAMCombine::Path, 1.0f); // the filter alone
             return fx;
         }},
    };
    return all;
}

bool give(FxBase& fx, std::vector<float>& data)
{
    return fx.setBinaryData(0, data.data(), static_cast<int>(data.size() * sizeof(float)));
}

void prepare(FxBase& fx, const std::vector<float>& data)
{
    prepareBinaryDataOf(fx, 0, data.data(), static_cast<int>(data.size() * sizeof(float)));
}
} // namespace

TEST(CabinetDesignAhead, DataGivenAheadSoundsAsDataGivenInline)
{
    for (float rate : {44100.0f, 48000.0f})
        for (const DataCase& c : dataCases())
        {
            const RateScope scope(rate);
            auto ahead = c.make();
            auto inline_ = c.make();
            settle(*ahead);
            settle(*inline_);
            // Prepared and given the same data; then prepared with other data than given.
            std::vector<float> first = bytesOf(1200, 2), second = bytesOf(900, 4), third = bytesOf(900, 6);
            const std::vector<std::pair<std::vector<float>*, std::vector<float>*>> steps = {
                {&first, &first}, {&second, &third}, {&second, &second}};
            for (const auto& [prepared, given] : steps)
            {
                prepare(*ahead, *prepared);
                ASSERT_TRUE(give(*ahead, *given));
                ASSERT_TRUE(give(*inline_, *given));
                ASSERT_EQ(play(*ahead), play(*inline_)) << c.name << " at " << rate << " Hz";
            }
        }
}

TEST(CabinetDesignAhead, DataGivenAheadIsConvertedAndCutBeforeTheLock)
{
    const RateScope scope(48000.0f);
    for (const DataCase& c : dataCases())
    {
        auto fx = c.make();
        settle(*fx);
        std::vector<float> data = bytesOf(1000, 8);
        prepare(*fx, data);
        alloc_counter::arm();
        const bool taken = give(*fx, data);
        EXPECT_EQ(alloc_counter::disarm(), 0) << c.name;
        EXPECT_TRUE(taken) << c.name;

        // Refused data is refused whether prepared or not.
        prepareBinaryDataOf(*fx, 0, data.data(), 3);
        EXPECT_FALSE(fx->setBinaryData(0, data.data(), 3)) << c.name;
    }
}
