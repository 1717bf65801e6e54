// The channel remapper: its lists, their stored XML form, the exchange of the
// output channels after the engine's chain, and the built-in input check.
#include "EngineTestSupport.h"
#include "FakeAudioDevice.h"

#include "Device/ShellGlobals.h"
#include "Device/VlmChannelRemappingAudioSource.h"
#include "Engine/IAudioProcessorManager.h"
#include "Engine/IBlock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

using enginetest::HostBlock;

namespace
{
// Follows the remapper's channel lists from setting and storing them to their use: PostProcess
// exchanges the two outputs when a list descends, and a separate check judges from the card list
// and the chosen device whether the input is built in. Each test gets a new device manager and
// remapper, and PostProcess exchanges nothing until setEngine has been called. The function here
// rebuilds the input list through the public getter, which answers -1 both for an entry without a
// choice and for an index past the end.
std::vector<int> inputs(const VlmChannelRemappingAudioSource& r)
{
    std::vector<int> list;
    // A -1 may stand in the middle of a list, so the first eight entries are read regardless;
    // after them the first -1 ends the loop.
    for (int i = 0; r.getRemappedInputChannel(i) != -1 || i < 8; ++i)
        list.push_back(r.getRemappedInputChannel(i));
    // Drops the padding read past the end: 3, 0, -1, 7 followed by four times -1 becomes 3, 0, -1,
    // 7, with the inner -1 kept.
    while (!list.empty() && list.back() == -1)
        list.pop_back();
    return list;
}

class RemapperTest : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse, so JUCE is running before the
    // device manager exists and until after it is gone. The remapper refers to the manager and
    // therefore comes last.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::AudioDeviceManager devices;
    VlmChannelRemappingAudioSource remapper{devices};
};
} // namespace

TEST_F(RemapperTest, SettingAChannelPadsWithNoChoice)
{
    // On an empty list this gives -1, -1, -1, 5.
    remapper.setInputChannelMapping(3, 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(remapper.getRemappedInputChannel(i), -1);
    EXPECT_EQ(remapper.getRemappedInputChannel(3), 5);
    EXPECT_EQ(remapper.getRemappedInputChannel(4), -1);
    EXPECT_EQ(remapper.getRemappedInputChannel(-1), -1);
    // A negative index must be harmless; the next call then fills one of the padded places.
    remapper.setInputChannelMapping(-1, 7);
    remapper.setInputChannelMapping(1, 2);
    EXPECT_EQ(remapper.getRemappedInputChannel(1), 2);
    EXPECT_EQ(remapper.getRemappedOutputChannel(0), -1);
    remapper.clearInputMappings();
    EXPECT_EQ(remapper.getRemappedInputChannel(3), -1);
}

TEST_F(RemapperTest, XmlFormRoundTrips)
{
    remapper.setInputChannelMapping(0, 0);
    remapper.setInputChannelMapping(1, 1);
    const auto xml = remapper.createXml();
    EXPECT_TRUE(xml->hasTagName("MAPPINGS"));
    EXPECT_EQ(xml->getStringAttribute("inputs"), "0 1");
    EXPECT_TRUE(xml->hasAttribute("outputs"));
    EXPECT_EQ(xml->getStringAttribute("outputs"), "");

    VlmChannelRemappingAudioSource restored(devices);
    // A choice from before the restore. The stored outputs are empty, so it has to vanish:
    // restoring replaces the lists and does not merge into them.
    restored.setOutputChannelMapping(0, 4);
    restored.restoreFromXml(*xml);
    EXPECT_EQ(inputs(restored), (std::vector<int>{0, 1}));
    EXPECT_EQ(restored.getRemappedOutputChannel(0), -1);
}

TEST_F(RemapperTest, RestoreReadsLeadingNumbersAndIgnoresOtherTags)
{
    juce::XmlElement stored("MAPPINGS");
    // Spaces and tabs separate the entries, and two spaces in a row add no empty one. "x" has no
    // leading number and reads as 0, "-1" stays, and "7abc" reads as 7.
    stored.setAttribute("inputs", "3  x -1\t7abc");
    stored.setAttribute("outputs", "1 0");
    remapper.restoreFromXml(stored);
    EXPECT_EQ(inputs(remapper), (std::vector<int>{3, 0, -1, 7}));
    EXPECT_EQ(remapper.getRemappedOutputChannel(1), 0);

    juce::XmlElement other("OTHER");
    other.setAttribute("inputs", "9");
    remapper.restoreFromXml(other);
    EXPECT_EQ(remapper.getRemappedInputChannel(0), 3);
}

TEST_F(RemapperTest, DescendingChoicesExchangeTheOutputs)
{
    auto engine = vlm::mivo::IAudioProcessorManager::create();
    remapper.setEngine(engine.get());
    struct Case
    {
        // A list descends when the choice for channel 0 is greater than that for channel 1, as in
        // 3, 2. Either list is enough, and two descending lists do not exchange the channels back.
        std::vector<int> in, out;
        bool outputMuted;
        bool exchanged;
    } cases[] = {
        {{3, 2}, {}, false, true},      {{}, {1, 0}, false, true},
        {{3, 2}, {1, 0}, false, true}, // one exchange only
        {{2, 3}, {2, 3}, false, false}, {{}, {}, false, false},
        {{-1, 0}, {}, false, false}, // left defaults to 0, right is 0: not descending
        {{3, 2}, {}, true, false},
    };
    for (const auto& c : cases)
    {
        // All cases share one remapper, so the choices of the case before must go first.
        remapper.clearAllMappings();
        for (size_t i = 0; i < c.in.size(); ++i)
            remapper.setInputChannelMapping(static_cast<int>(i), c.in[i]);
        for (size_t i = 0; i < c.out.size(); ++i)
            remapper.setOutputChannelMapping(static_cast<int>(i), c.out[i]);
        engine->setOutputMuteState(c.outputMuted);
        HostBlock host(16);
        // Sample 3 is 3 in channel 0 and 103 in channel 1, so one value shows which channel an
        // output came from.
        host.fill([](int ch, int i) { return static_cast<float>(ch * 100 + i); });
        remapper.PostProcess(&host.param);
        EXPECT_EQ(host.outputs[0].data[3], c.exchanged ? 103.0f : 3.0f);
        EXPECT_EQ(host.outputs[1].data[3], c.exchanged ? 3.0f : 103.0f);
    }
}

TEST_F(RemapperTest, NothingIsExchangedWithoutAnEngineOrWithOneChannel)
{
    // A descending choice that would exchange the channels, so it can only be the lacking engine,
    // and later the single channel, that prevents it.
    remapper.setInputChannelMapping(0, 3);
    remapper.setInputChannelMapping(1, 2);
    HostBlock host(8);
    host.fill([](int ch, int) { return static_cast<float>(ch); });
    remapper.PostProcess(&host.param);
    EXPECT_EQ(host.outputs[0].data[0], 0.0f);

    auto engine = vlm::mivo::IAudioProcessorManager::create();
    remapper.setEngine(engine.get());
    HostBlock mono(8, 1);
    mono.fill([](int ch, int) { return static_cast<float>(ch); });
    remapper.PostProcess(&mono.param);
    EXPECT_EQ(mono.outputs[1].data[0], 1.0f);
}

TEST_F(RemapperTest, TheEngineExchangesItsOutputThroughTheGlobalRemapper)
{
    auto engine = vlm::mivo::IAudioProcessorManager::create();
    // Keeps the gate from changing the levels that the gain is worked out from.
    engine->noiseGate()->deactivate();
    remapper.setEngine(engine.get());
    remapper.setInputChannelMapping(0, 3);
    remapper.setInputChannelMapping(1, 2);
    // The engine reaches the remapper through this global pointer. It is cleared right after the
    // loop, because the remapper belongs to the fixture and is destroyed with it.
    g_VlmChannelRemappingAudioSource = &remapper;
    HostBlock host(512);
    for (int b = 0; b < 4; ++b)
    {
        // The channels differ in level and shape: a constant 0.5 on the left, and 0.25 with
        // alternating sign on the right.
        host.fill([](int ch, int i) { return ch == 0 ? 0.5f : (i % 2 == 0 ? 0.25f : -0.25f); });
        engine->Process(&host.param);
    }
    g_VlmChannelRemappingAudioSource = nullptr;
    // Holds only if the right channel arrived in output 0. Without the exchange the quotient would
    // be 0.5 x 0.2512 / 0.25, about 0.50, and the next check would fail.
    const float g = host.outputs[0].data[0] / 0.25f; // the fixed output gain
    EXPECT_NEAR(g, 0.2512f, 1e-4f);
    EXPECT_EQ(host.outputs[0].data[1], -0.25f * g);
    EXPECT_EQ(host.outputs[1].data[1], 0.5f * g);
}

TEST_F(RemapperTest, BuiltInInputIsJudgedByWhatTheCardIs)
{
    // One interface, listed first: its input plays. The on-board codec beside
    // it is the computer's own input.
    const juce::TemporaryFile cardList;
    // Reads the cards from a file the test writes, so the result does not depend on the machine's
    // own sound cards.
    remapper.setSoundCardList(cardList.getFile());
    enginetest::FakeDeviceLayout layout;
    devices.addAudioDeviceType(std::make_unique<enginetest::FakeDeviceType>(
        "ALSA", juce::StringArray{"Scarlett 2i2 USB, USB Audio", "HDA Intel PCH, ALC3246 Analog"},
        juce::StringArray{"Scarlett 2i2 USB, USB Audio"}, layout));
    devices.setCurrentAudioDeviceType("ALSA", true);
    auto setup = devices.getAudioDeviceSetup();
    setup.inputDeviceName = "Scarlett 2i2 USB, USB Audio";
    setup.outputDeviceName = "Scarlett 2i2 USB, USB Audio";
    EXPECT_EQ(devices.setAudioDeviceSetup(setup, true), "");

    ASSERT_TRUE(
        cardList.getFile().replaceWithText(" 0 [USB            ]: USB-Audio - Scarlett 2i2 USB\n"
                                           "                      Focusrite Scarlett 2i2 USB at usb-0000:00:14.0-1\n"));
    EXPECT_FALSE(remapper.CheckDoesUseBuiltInInputDevice());

    // Now the on-board codec is card 0 and the interface card 1, while the chosen input is still
    // the interface. The answer must stay false, so the position in the list cannot decide it.
    ASSERT_TRUE(
        cardList.getFile().replaceWithText(" 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                                           "                      HDA Intel PCH at 0xf7f10000 irq 33\n"
                                           " 1 [USB            ]: USB-Audio - Scarlett 2i2 USB\n"
                                           "                      Focusrite Scarlett 2i2 USB at usb-0000:00:14.0-1\n"));
    EXPECT_FALSE(remapper.CheckDoesUseBuiltInInputDevice());
    // Changes the input alone; the output stays on the interface, so the answer has to follow the
    // input device.
    setup.inputDeviceName = "HDA Intel PCH, ALC3246 Analog";
    EXPECT_EQ(devices.setAudioDeviceSetup(setup, true), "");
    // Makes sure the manager really took the new input, or the check below would be judging the
    // old one.
    ASSERT_EQ(devices.getAudioDeviceSetup().inputDeviceName, "HDA Intel PCH, ALC3246 Analog");
    EXPECT_TRUE(remapper.CheckDoesUseBuiltInInputDevice());
}

TEST_F(RemapperTest, NoInputOrNoCardListIsNeverMuted)
{
    remapper.setSoundCardList(juce::File("/nonexistent/asound/cards"));
    enginetest::FakeDeviceLayout layout;
    devices.addAudioDeviceType(std::make_unique<enginetest::FakeDeviceType>("Outputs only", juce::StringArray{},
                                                                            juce::StringArray{"Out"}, layout));
    EXPECT_FALSE(remapper.CheckDoesUseBuiltInInputDevice());
}

TEST_F(RemapperTest, TheExchangeNeverWaitsForTheCardListCheck)
{
    // The check holds the remapper's lock while it reads the card list; a
    // list that is a pipe keeps it reading until the pipe is closed.
    auto engine = vlm::mivo::IAudioProcessorManager::create();
    remapper.setEngine(engine.get());
    remapper.setInputChannelMapping(0, 3);
    remapper.setInputChannelMapping(1, 2);
    const juce::TemporaryFile pipe;
    // TemporaryFile only picks a name and creates no file, so the pipe can be made there.
    ASSERT_EQ(mkfifo(pipe.getFile().getFullPathName().toRawUTF8(), 0600), 0);
    remapper.setSoundCardList(pipe.getFile());
    // Runs on its own thread, because opening a pipe for reading blocks until a writer opens the
    // other end.
    auto check = std::async(std::launch::async, [&] { return remapper.CheckDoesUseBuiltInInputDevice(); });
    int writer = -1;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (writer < 0 && std::chrono::steady_clock::now() < limit) // opens once the check reads the pipe
    {
        // With O_NONBLOCK, opening for writing fails as long as nobody has the pipe open for
        // reading. The first success therefore proves that the check has reached the card list.
        writer = open(pipe.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (writer < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(writer, 0) << "the check never opened the card list";

    HostBlock host(16);
    host.fill([](int ch, int i) { return static_cast<float>(ch * 100 + i); });
    // Also on its own thread, so that a PostProcess that waits ends in a failed check and not in a
    // hung test.
    auto block = std::async(std::launch::async, [&] { remapper.PostProcess(&host.param); });
    // Only a block that waited for the check would run into this.
    const bool done = block.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // Closing the only writer ends the check's read. This has to come before both get() calls,
    // which would otherwise wait for a check that cannot finish, and before the assertion on done,
    // which may leave the test.
    close(writer);
    // Nothing was written to the pipe, so the check saw an empty card list and answers false.
    EXPECT_FALSE(check.get());
    block.get();
    ASSERT_TRUE(done) << "the audio thread waited for the card list";
    EXPECT_EQ(host.outputs[0].data[3], 103.0f) << "the descending choice still exchanges the outputs";
}
