#include "Renderer/ChainRenderer.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

// Tolerance: the engine's gains are single-precision products of samples up to 0.5.
constexpr float kFloatRounding = 1e-6f;

namespace
{
// Two pass-through blocks and the gate off, past the gate's fade (which the
// document's "off" starts).
void loadPassThroughChain(ChainRenderer& renderer)
{
    std::string error;
    ASSERT_TRUE(renderer.loadChain(parseJsonText(dummyChainText(false)), error)) << error;
    renderer.settle();
}
} // namespace

TEST(ChainRenderer, PassThroughBlocksLeaveOnlyTheEngineGainOnEachChannel)
{
    ChainRenderer renderer(48000, 128);
    loadPassThroughChain(renderer);
    const auto input = sineClip(2, 1000, 48000.0);
    const RenderResult result = renderer.render(input, 0);
    ASSERT_EQ(result.output.getNumChannels(), 2);
    ASSERT_EQ(result.output.getNumSamples(), 1000); // the padded last block is cut back
    EXPECT_LT(largestDeviation(result.output, 0, input, 0, engineGain()), kFloatRounding);
    EXPECT_LT(largestDeviation(result.output, 1, input, 1, engineGain()), kFloatRounding);
    EXPECT_GT(result.processingSeconds, 0.0);
    EXPECT_GT(realTimeFactor(result, 48000.0), 0.0);
}

TEST(ChainRenderer, AMonoInputFeedsBothChannelsAndTheTailIsRendered)
{
    ChainRenderer renderer(44100, 64);
    loadPassThroughChain(renderer);
    const auto input = sineClip(1, 300, 44100.0);
    const RenderResult result = renderer.render(input, 100);
    ASSERT_EQ(result.output.getNumSamples(), 400);
    EXPECT_LT(largestDeviation(result.output, 0, input, 0, engineGain()), kFloatRounding);
    EXPECT_LT(largestDeviation(result.output, 1, input, 0, engineGain()), kFloatRounding);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(result.output.getMagnitude(c, 300, 100), 0.0f) << "silence after a pass-through chain";
}

TEST(ChainRenderer, InputAndOutputLevelsAddToTheEngineGain)
{
    ChainRenderer renderer(48000, 256);
    loadPassThroughChain(renderer);
    renderer.setLevels(6.0f, -3.0f);
    const auto input = sineClip(2, 512, 48000.0);
    const RenderResult result = renderer.render(input, 0);
    EXPECT_LT(largestDeviation(result.output, 0, input, 0, engineGain(3.0f)), kFloatRounding);
}

TEST(ChainRenderer, TheNoiseGateOfTheDocumentRuns)
{
    // A signal far below the gate's threshold: the gate that is on closes.
    auto input = sineClip(2, 48000, 48000.0);
    input.applyGain(0.0002f);
    std::string error;
    ChainRenderer gated(48000, 512), open(48000, 512);
    ASSERT_TRUE(gated.loadChain(parseJsonText(dummyChainText(true)), error)) << error;
    ASSERT_TRUE(open.loadChain(parseJsonText(dummyChainText(false)), error)) << error;
    const float gatedLevel = gated.render(input, 0).output.getRMSLevel(0, 24000, 24000);
    const float openLevel = open.render(input, 0).output.getRMSLevel(0, 24000, 24000);
    EXPECT_LT(gatedLevel, 0.5f * openLevel);
}

TEST(ChainRenderer, DocumentsThatAreNoChainOrNameUnknownBlocksAreRefused)
{
    struct Case
    {
        std::string text;
        std::string inError;
    };
    const Case cases[] = {
        {R"([1, 2])", "not a JSON object"},
        {R"({"noisegate": {}})", "not a chain document"},
        {R"({"blocks": {"items": [{"id": "Dummy", "params": []}, {"id": "mivo.nothing", "params": []}]}})",
         "mivo.nothing"},
        // Shapes the model refuses, whose error message must not trip over them.
        {R"({"blocks": {"items": [5]}})", "not a chain document"},
        {R"({"blocks": 5})", "not a chain document"},
        {R"({"blocks": [1, 2]})", "not a chain document"},
        {R"({"blocks": {"items": {"id": "Dummy"}}})", "not a chain document"},
        {R"({"blocks": {"items": [[1], "x", null]}})", "not a chain document"},
    };
    for (const auto& c : cases)
    {
        ChainRenderer renderer(48000, 512);
        std::string error;
        EXPECT_FALSE(renderer.loadChain(parseJsonText(c.text), error)) << c.text;
        EXPECT_NE(error.find(c.inError), std::string::npos) << error;
    }
}

// The gain glides of a block step once per block: the settle covers them at any
// block length, so the output right after it is the same at 16, 512 and 4096.
TEST(ChainRenderer, TheSteadyOutputDoesNotDependOnTheBlockLength)
{
    const std::string preamp = R"({"blocks": {"items": [
        {"id": "mivo.preamp", "name": "pre", "isActive": true, "selected": "true", "params": []}]},
      "noisegate": {"id": "mivo.noisegate", "isActive": false, "name": "Untitled", "selected": "false",
         "params": [{"id": 0, "value": 0.06}, {"id": 1, "value": 0.16}, {"id": 2, "value": 1}]}})";
    const int rate = 44100;
    const auto input = sineClip(1, rate / 10, rate);
    std::vector<double> levelsDb;
    for (int block : {16, 512, 4096})
    {
        ChainRenderer renderer(rate, block);
        std::string error;
        ASSERT_TRUE(renderer.loadChain(parseJsonText(preamp), error)) << error;
        renderer.settle();
        const RenderResult result = renderer.render(input, 0);
        levelsDb.push_back(20.0 * std::log10(result.output.getRMSLevel(0, 0, rate / 10)));
    }
    EXPECT_NEAR(levelsDb[1], levelsDb[0], 0.1);
    EXPECT_NEAR(levelsDb[2], levelsDb[0], 0.1);
}

TEST(ChainRenderer, TheSettleRunsAThousandBlocksCoveringItsTimeAndSamples)
{
    for (double rate : {8000.0, 44100.0, 48000.0, 96000.0, 384000.0})
    {
        // 173 samples a block: 1000 of them hold the 172,800 samples of the
        // slowest chunk glide, which is more than 0.1 s at every rate.
        EXPECT_EQ(settleBlockLength(rate), 173) << rate;
        EXPECT_EQ(settleFrames(rate), 173000) << rate;
        EXPECT_GE(settleFrames(rate), 0.1 * rate) << rate;
    }
    EXPECT_EQ(settleBlockLength(4.0e6), 400); // where the tenth of a second is the longer
}
