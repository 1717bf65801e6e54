// Values an amp document stores outside what a parameter takes (every
// parameter at 1e30, a hand-edited file): each amp block plays them, and
// names them, as it does the edge of the parameter's range, while the block
// answers the stored value, so a Save writes it back as it was. An edit
// inside the range replaces it.
#include "EngineTestSupport.h"

#include "Engine/IBlock.h"
#include "Lib/MultiChannelFx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace vlm::mivo;
using enginetest::HostBlock;
using enginetest::node;

namespace
{
// The blocks an amp's chain is made of.
const char* const kAmpBlocks[] = {
    "mivo.eq",
    "mivo.peaveyeq",
    "mivo.preamp",
    "mivo.glassypreamp",
    "mivo.bluespreamp",
    "mivo.crunchpreamp",
    "mivo.metalpreamp",
    "mivo.basspreamp",
    "mivo.tonestack",
    "mivo.poweramp",
    "mivo.glassypoweramp",
    "mivo.bluespoweramp",
    "mivo.crunchpoweramp",
    "mivo.metalpoweramp",
    "mivo.basspoweramp",
    "mivo.transformer",
    "mivo.cab2",
    "mivo.IRLoader",
    "mivo.cab2celestion",
    "mivo.toneMatching",
    "mivo.noisegate",
};

bool sameValue(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Eight blocks of a tone through the block.
std::vector<float> played(IBlock& block)
{
    HostBlock host(256);
    std::vector<float> out;
    for (int b = 0; b < 8; ++b)
    {
        host.fill([b](int c, int i) { return enginetest::sine(b * 256 + i, 0.01f * (c + 1), 0.5f); });
        node(block).Process(&host.param);
        for (int c = 0; c < 2; ++c)
            out.insert(out.end(), host.outputs[c].data, host.outputs[c].data + 256);
    }
    return out;
}
} // namespace

TEST(StoredValues, AreHeldToTheirRangeForPlayAndKeptAsStored)
{
    const float stored[] = {1e30f, -1e30f, 1e33f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (const char* id : kAmpBlocks)
    {
        const DSPLib::MultiChannelFx ranges(id);
        for (const float value : stored)
        {
            SCOPED_TRACE(std::string(id) + " at " + std::to_string(value));
            auto loaded = IBlock::createWithId(id, nullptr);
            auto edge = IBlock::createWithId(id, nullptr);
            const int count = loaded->paramCount();
            // A value its effect holds itself goes to both as it is.
            std::vector<float> held(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                held[static_cast<std::size_t>(i)] = ranges.parameterRange(i).held(value);
            for (int i = 0; i < count; ++i)
            {
                loaded->setParam(i, value);
                edge->setParam(i, held[static_cast<std::size_t>(i)]);
            }
            loaded->activate();
            edge->activate();
            for (int i = 0; i < count; ++i)
            {
                // Unless the effect corrects the edge itself (a cabinet choice
                // of none), as it would the edge stored.
                const float corrected = edge->paramValue(i);
                const bool correctedByEffect = !sameValue(corrected, held[static_cast<std::size_t>(i)]);
                EXPECT_TRUE(sameValue(loaded->paramValue(i), correctedByEffect ? corrected : value))
                    << "index " << i << " keeps what was stored";
                EXPECT_EQ(loaded->paramValueString(i), edge->paramValueString(i)) << "index " << i;
            }
            const std::vector<float> heard = played(*loaded);
            const std::vector<float> expected = played(*edge);
            ASSERT_EQ(heard.size(), expected.size());
            for (std::size_t s = 0; s < heard.size(); ++s)
                ASSERT_TRUE(sameValue(heard[s], expected[s])) << "sample " << s;
            // The player's edit inside the range is what is stored from then on.
            for (int i = 0; i < count; ++i)
            {
                const float inside = ranges.parameterRange(i).held(0.5f);
                loaded->setParam(i, inside);
                EXPECT_EQ(loaded->paramValue(i), inside) << "index " << i;
            }
        }
    }
}
