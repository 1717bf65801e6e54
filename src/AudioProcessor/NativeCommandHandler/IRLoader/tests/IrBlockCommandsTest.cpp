// The impulse-response block's wave: loading, the default wave, what the page
// is told, and the copy on a connected device.
#include "IrCommandsFixture.h"
#include "WaveBytes.h"

#include "Engine/IBlock.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "RecordingDeviceContext.h"

#include <gtest/gtest.h>

namespace ir_block_commands_test
{
using ir_commands_fixture::parse;

// A 24-bit wave holds each sample to within one step of 2^-23.
constexpr float kWaveStep = 1.0f / 8388608.0f;

// Installs the device for one test and clears it in the destructor, which also runs when an ASSERT
// leaves the test early. The device manager's context is static, so a leftover would reach later
// tests.
struct DeviceInUse
{
    explicit DeviceInUse(std::shared_ptr<RecordingDeviceContext> context)
    {
        VlmDeviceManager::SetDeviceContext(context);
    }
    ~DeviceInUse() { VlmDeviceManager::SetDeviceContext(nullptr); }
};

using IrBlockCommands = IrCommandsFixture;

// Follows one load through each place it should show: the block's properties, the engine block's
// rate parameter, the page's info and the samples. The 96 kHz rate differs from the default wave's
// 48 kHz, so a value left from the default would be noticed.
TEST_F(IrBlockCommands, AWaveFileFillsTheBlockAndIsReportedBack)
{
    const std::string path = source("room.wav", 100, 96000.0);
    EXPECT_EQ(ir("LoadWavFileForIR", parse(R"({"filePath": ")" + path + R"("})")), parse(R"({"rc": true})"));

    BlockModel& block = *irBlock();
    EXPECT_EQ(block.getStr("name"), "Untitled");
    EXPECT_EQ(block.getStr("wavFileName"), "room.wav");
    EXPECT_EQ(block.getFloat("wavSampleRate"), 96000.0f);
    EXPECT_EQ(block.getUInt32("wavBitDepth"), 24u);
    EXPECT_EQ(block.core()->paramValue(8), 96000.0f);
    const Json::Value info = ir("DisplayInfoOfCurrentWavFile");
    EXPECT_EQ(info["wavFileName"].asString(), "room.wav");
    EXPECT_EQ(info["wavSampleRate"].asDouble(), 96000.0);
    EXPECT_EQ(info["wavBitDepth"].asUInt(), 24u);

    // 2048 samples: the wave's 100, then silence.
    const std::vector<float> samples = blockSamples();
    ASSERT_EQ(samples.size(), 2048u);
    // The test wave is a ramp: sample 0 is 1/4096, sample 99 is 100/4096, and from sample 100 on
    // the block must hold silence. ASSERT stops at the first wrong sample instead of reporting up
    // to 2048 of them.
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_NEAR(samples[i], i < 100 ? static_cast<float>(i + 1) / 4096.0f : 0.0f, kWaveStep) << i;
    // 2048 samples of four bytes each make the 8192.
    EXPECT_TRUE(log.has("success to set impulse value to DSP, binaryDataSzie= 8192"));

    // A block renamed by a preset shows its own name.
    block.set("name", __VlmValue__<std::string>("Big Room"), nullptr);
    // With the name "Untitled" the info showed the file's name; any other block name, as here,
    // takes its place.
    EXPECT_EQ(ir("DisplayInfoOfCurrentWavFile")["wavFileName"].asString(), "Big Room");
}

TEST_F(IrBlockCommands, ALongerWaveGivesItsFirst2048Samples)
{
    ir("LoadWavFileForIR", parse(R"({"filePath": ")" + source("long.wav", 3000) + R"("})"));
    const std::vector<float> samples = blockSamples();
    ASSERT_EQ(samples.size(), 2048u);
    // The last sample kept is number 2048 of the ramp, 2048/4096 = 0.5. Had the end of the wave
    // been kept instead, it would be 3000/4096, about 0.73.
    EXPECT_NEAR(samples.back(), 2048.0f / 4096.0f, kWaveStep);
}

TEST_F(IrBlockCommands, AWaveThatCannotBeReadOrMayNotBeReadChangesNothing)
{
    // This wave is well formed, so its location alone must make the command refuse it.
    const std::filesystem::path unpicked = irCommandsTestHome() / "unpicked" / "a.wav";
    ir_commands_fixture::writeWave(unpicked, 100);
    std::ofstream(sources / "broken.wav") << "not a wave";
    for (const std::string& path :
         {(sources / "missing.wav").string(), (sources / "broken.wav").string(), unpicked.string(), std::string()})
    {
        EXPECT_EQ(ir("LoadWavFileForIR", parse(R"({"filePath": ")" + path + R"("})")), parse(R"({"rc": false})"))
            << path;
        // The name is still empty because a refused file ends the load before any property is set.
        EXPECT_EQ(irBlock()->getStr("wavFileName"), "") << path;
    }
    // A call without the argument must answer like one with an empty path.
    EXPECT_EQ(ir("LoadWavFileForIR"), parse(R"({"rc": false})"));
}

TEST_F(IrBlockCommands, AHostileHeaderIsRefusedBeforeTheDecoderSpinsOnIt)
{
    // 8193 channels: a frame wider than the decoder's buffer; a chunk header
    // cut by the RIFF end, which only the shared check refuses.
    for (const auto& [name, bytes] : {std::pair{"wide.wav", wavebytes::tooManyChannels()},
                                      std::pair{"cut.wav", wavebytes::cueHeaderCutByTheRiffEnd()}})
    {
        const std::string path = (sources / name).string();
        wavebytes::writeFile(path, bytes);
        EXPECT_EQ(ir("LoadWavFileForIR", parse(R"({"filePath": ")" + path + R"("})")), parse(R"({"rc": false})"))
            << name;
        // Checked after each file, so a partial load of the first cannot hide behind the second.
        EXPECT_EQ(irBlock()->getStr("wavFileName"), "") << name;
    }
}

TEST_F(IrBlockCommands, WithoutABlockTheWaveIsStillReadAndTheAnswerIsTrue)
{
    // A chain with only another block: the load answers true because the file was readable, and
    // the two commands about the current wave answer null.
    setChain({"mivo.eq"});
    EXPECT_EQ(ir("LoadWavFileForIR", parse(R"({"filePath": ")" + source("a.wav") + R"("})")), parse(R"({"rc": true})"));
    EXPECT_TRUE(log.has("fail to set impulse value to DSP!"));
    EXPECT_TRUE(ir("DisplayInfoOfCurrentWavFile").isNull());
    EXPECT_TRUE(ir("LoadCurrentWavForIR").isNull());
}

TEST_F(IrBlockCommands, TheDefaultWaveFillsOnlyABlockWithoutOne)
{
    // The default wave must leave the block's name alone, unlike a user's wave, which resets it to
    // "Untitled".
    irBlock()->set("name", __VlmValue__<std::string>("Kept"), nullptr);
    EXPECT_TRUE(ir("LoadCurrentWavForIR").isNull());
    EXPECT_EQ(irBlock()->getStr("wavFileName"), "Untitled");
    EXPECT_EQ(irBlock()->getFloat("wavSampleRate"), 48000.0f);
    EXPECT_EQ(irBlock()->getUInt32("wavBitDepth"), 24u);
    EXPECT_EQ(irBlock()->getStr("name"), "Kept");
    // Index 499 is the 500th step of the ramp, 500/4096 or about 0.122, which shows that the
    // samples arrived and not just the properties.
    EXPECT_NEAR(blockSamples()[499], 500.0f / 4096.0f, kWaveStep);

    // A block holding a wave keeps it.
    ir("LoadWavFileForIR", parse(R"({"filePath": ")" + source("mine.wav", 50, 44100.0) + R"("})"));
    // The wave's 44.1 kHz rate and its samples both differ from the default's, so a second fill
    // would show in the checks below.
    const std::vector<float> before = blockSamples();
    ir("LoadCurrentWavForIR");
    EXPECT_TRUE(log.has("the current wav already load in the memory."));
    EXPECT_EQ(irBlock()->getStr("wavFileName"), "mine.wav");
    EXPECT_EQ(irBlock()->getFloat("wavSampleRate"), 44100.0f);
    EXPECT_EQ(blockSamples(), before);
}

TEST_F(IrBlockCommands, AConnectedDeviceGetsTheResponseThenItsFacts)
{
    const auto device = std::make_shared<RecordingDeviceContext>();
    const DeviceInUse inUse(device);
    ir("LoadWavFileForIR", parse(R"({"filePath": ")" + source("a.wav") + R"("})"));
    const std::vector<std::string> requests = device->performedRequests();
    // The order is part of the check: the response goes first, and the facts follow only once it
    // was taken.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("UploadDspArrayParameterSession"), std::string::npos);
    EXPECT_NE(requests[1].find("SetIRMiscData"), std::string::npos);

    // A failed upload is logged and sends nothing more; the answer stays.
    device->performAnswer = false;
    EXPECT_EQ(ir("LoadWavFileForIR", parse(R"({"filePath": ")" + source("b.wav") + R"("})")), parse(R"({"rc": true})"));
    // Two requests from the first load plus one refused upload make three; a fourth would mean the
    // facts were sent after the failure.
    EXPECT_EQ(device->performedRequests().size(), 3u);
    EXPECT_TRUE(log.has("UploadParameterForIR error, UploadDspArrayParameterSession failed"));

    // A device that is not ready gets nothing.
    device->state = Connecting;
    ir("LoadWavFileForIR", parse(R"({"filePath": ")" + source("c.wav") + R"("})"));
    // Still three, so not even an upload was tried: the device check comes before any request is
    // made.
    EXPECT_EQ(device->performedRequests().size(), 3u);
}
} // namespace ir_block_commands_test
