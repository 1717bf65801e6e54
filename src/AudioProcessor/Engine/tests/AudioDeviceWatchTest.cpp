// The watch over the audio device: a device that stops on its own (its
// server ended, its stream broke) is closed, told and opened again when it is
// back; a device stopped or changed on purpose is left alone.
#include "FakeAudioDevice.h"

#include "Device/AudioDeviceWatch.h"
#include "Device/ShellGlobals.h"
#include "Device/VlmAudioDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Change = AudioDeviceWatch::Change;
using enginetest::FakeAudioDevice;
using enginetest::FakeDeviceLayout;
using enginetest::FakeDeviceType;

// No timer: the test looks, and lets the stall time pass (elapse).
constexpr int kStallMs = 1000;
const char* const kGone = "the interface is gone";

// A device manager with one fake interface ("In A"/"Out A", or "Out B"),
// playing, watched, installed as the shell's globals for its life.
struct WatchedInterface
{
    WatchedInterface()
    {
        FakeDeviceLayout layout;
        layout.followOpenedChannels = true;
        auto made = std::make_unique<FakeDeviceType>("Fake", juce::StringArray{"In A"},
                                                     juce::StringArray{"Out A", "Out B"}, layout);
        type = made.get();
        devices.addAudioDeviceType(std::move(made));
        devices.setCurrentAudioDeviceType("Fake", true);
        opened = choose("Out A");
        watch.onChange = [this](Change change) { changes.push_back(change); };
    }
    ~WatchedInterface()
    {
        g_device_manager = previousManager;
        g_audio_device_watch = previousWatch;
        g_last_device_error = previousError;
    }

    juce::String choose(const juce::String& output)
    {
        auto setup = devices.getAudioDeviceSetup();
        setup.inputDeviceName = "In A";
        setup.outputDeviceName = output;
        return devices.setAudioDeviceSetup(setup, true);
    }
    FakeAudioDevice* device() { return dynamic_cast<FakeAudioDevice*>(devices.getCurrentAudioDevice()); }
    void play(int blocks)
    {
        ASSERT_NE(device(), nullptr);
        device()->play(blocks);
    }
    // The stall time passes on the watch's clock.
    void elapse() { clockMs += kStallMs; }
    void looks(int count)
    {
        for (int i = 0; i < count; ++i)
            watch.look();
    }
    // The device goes away as a JACK device does when its server ends, and
    // cannot be opened until it comes back.
    void vanish()
    {
        type->setOpenError(kGone);
        device()->vanish();
    }
    void comeBack() { type->setOpenError({}); }
    // The waiting was ended by another hand: a device that comes back is
    // left closed.
    void expectWaitingEndedAndDeviceLeftClosed()
    {
        EXPECT_FALSE(watch.isWaiting());
        EXPECT_EQ(changes, (std::vector<Change>{Change::stopped, Change::ended}));
        comeBack();
        looks(2);
        EXPECT_EQ(devices.getCurrentAudioDevice(), nullptr);
    }
    // Played, stopped and waited for.
    void loseThePlayingDevice()
    {
        play(4);
        watch.look();
        vanish();
        looks(2);
        ASSERT_TRUE(watch.isWaiting());
    }

    juce::AudioDeviceManager devices;
    FakeDeviceType* type = nullptr;
    juce::uint32 clockMs = 0;
    AudioDeviceWatch watch{devices, {0, 0, kStallMs, [this] { return clockMs; }}};
    juce::String opened;
    std::vector<Change> changes;
    juce::AudioDeviceManager* previousManager = std::exchange(g_device_manager, &devices);
    AudioDeviceWatch* previousWatch = std::exchange(g_audio_device_watch, &watch);
    juce::String previousError = std::exchange(g_last_device_error, juce::String());
};

class AudioDeviceWatchTest : public ::testing::Test
{
protected:
    void SetUp() override { fresh(); }
    // A new interface and watch, as a program starts them.
    void fresh()
    {
        rig.reset();
        rig = std::make_unique<WatchedInterface>();
        ASSERT_EQ(rig->opened, "");
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<WatchedInterface> rig;
};

TEST_F(AudioDeviceWatchTest, ADeviceThatStopsOnItsOwnIsToldAndOpenedAgainWhenItIsBack)
{
    WatchedInterface& t = *rig;
    t.play(4);
    t.watch.look();
    t.vanish();
    // The device's thread may still be leaving it: it goes at the next look.
    t.watch.look();
    EXPECT_FALSE(t.watch.isWaiting());
    EXPECT_NE(t.devices.getCurrentAudioDevice(), nullptr);
    t.watch.look();
    ASSERT_TRUE(t.watch.isWaiting());
    EXPECT_EQ(t.changes, std::vector<Change>{Change::stopped});
    EXPECT_EQ(t.devices.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(g_last_device_error, AudioDeviceWatch::kStoppedError);
    EXPECT_EQ(t.watch.waitedDevice(), "Fake \"In A\" and \"Out A\"");
    // The page reads that it stopped, and which device it was.
    Json::Value state = VlmAudioDevice::getDeviceState();
    EXPECT_FALSE(state["open"].asBool());
    EXPECT_TRUE(state["stopped"].asBool());
    EXPECT_EQ(VlmAudioDevice::getCurrentDeviceInfo()["outputDeviceName"].asString(), "Out A");

    // Tries while it is gone keep the set-up and say why.
    t.looks(3);
    EXPECT_TRUE(t.watch.isWaiting());
    EXPECT_EQ(g_last_device_error, kGone);
    EXPECT_EQ(t.devices.getAudioDeviceSetup().outputDeviceName, "Out A");
    EXPECT_EQ(t.changes.size(), 1u);

    t.comeBack();
    t.watch.look();
    EXPECT_FALSE(t.watch.isWaiting());
    EXPECT_EQ(t.changes, (std::vector<Change>{Change::stopped, Change::back}));
    EXPECT_EQ(g_last_device_error, "");
    ASSERT_NE(t.device(), nullptr);
    EXPECT_TRUE(t.device()->isPlaying());
    EXPECT_EQ(t.devices.getAudioDeviceSetup().outputDeviceName, "Out A");
    state = VlmAudioDevice::getDeviceState();
    EXPECT_TRUE(state["open"].asBool());
    EXPECT_FALSE(state["stopped"].asBool());
    const long before = t.watch.blocksPlayed();
    t.play(2);
    EXPECT_EQ(t.watch.blocksPlayed(), before + 2);
}

TEST_F(AudioDeviceWatchTest, OnlyADeviceThatStoppedOnItsOwnIsLost)
{
    struct Case
    {
        const char* what;
        std::function<void(WatchedInterface&)> happen;
        bool lost;
    };
    const std::vector<Case> cases = {
        {"it played, then sent no more blocks for the stall time and cannot be opened",
         [](auto& t) {
             t.play(3);
             t.watch.look();
             t.elapse();
             t.type->setOpenError(kGone);
         },
         true},
        {"it played, then sent no block for less than the stall time",
         [](auto& t) {
             t.play(3);
             t.watch.look();
             t.clockMs += kStallMs - 1;
         },
         false},
        {"it stopped on its own thread",
         [](auto& t) {
             t.play(3);
             t.watch.look();
             t.vanish();
         },
         true},
        {"it started and sent no block for the stall time",
         [](auto& t) {
             t.watch.look();
             t.elapse();
             t.type->setOpenError(kGone);
         },
         true},
        {"it started and sent no block yet", [](auto& t) { t.watch.look(); }, false},
        {"it closed without telling anyone",
         [](auto& t) {
             t.play(3);
             t.watch.look();
             t.type->setOpenError(kGone);
             t.device()->dropSilently();
         },
         true},
        {"another device was chosen",
         [](auto& t) {
             t.play(3);
             t.watch.look();
             t.choose("Out B");
         },
         false},
        {"no channel was left on",
         [](auto& t) {
             t.play(3);
             t.watch.look();
             t.elapse();
             auto setup = t.devices.getAudioDeviceSetup();
             setup.useDefaultInputChannels = setup.useDefaultOutputChannels = false;
             setup.inputChannels.clear();
             setup.outputChannels.clear();
             t.devices.setAudioDeviceSetup(setup, true);
         },
         false},
        {"it was closed on purpose",
         [](auto& t) {
             t.play(3);
             t.watch.closeDevice();
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fresh();
        c.happen(*rig);
        rig->looks(3);
        EXPECT_EQ(rig->watch.isWaiting(), c.lost);
        EXPECT_EQ(rig->changes, c.lost ? std::vector<Change>{Change::stopped} : std::vector<Change>{});
    }
}

// The ways a device goes that it does not report: each is told, and the
// device is opened again when it is back.
TEST_F(AudioDeviceWatchTest, ADeviceThatGoesWithoutAWordIsToldAndOpenedAgain)
{
    struct Case
    {
        const char* what;
        std::function<void(WatchedInterface&)> go;
    };
    const std::vector<Case> cases = {
        {"it starts and never sends a block",
         [](auto& t) {
             t.watch.look();
             t.elapse();
         }},
        {"it stops and tells its callback nothing", [](auto& t) { t.device()->dropSilently(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fresh();
        WatchedInterface& t = *rig;
        t.type->setOpenError(kGone);
        c.go(t);
        t.looks(3);
        ASSERT_TRUE(t.watch.isWaiting());
        EXPECT_EQ(t.changes, std::vector<Change>{Change::stopped});
        EXPECT_EQ(t.devices.getCurrentAudioDevice(), nullptr);
        EXPECT_TRUE(VlmAudioDevice::getDeviceState()["stopped"].asBool());

        t.comeBack();
        t.watch.look();
        EXPECT_EQ(t.changes, (std::vector<Change>{Change::stopped, Change::back}));
        ASSERT_NE(t.device(), nullptr);
        EXPECT_TRUE(t.device()->isPlaying());
    }
}

// A device that closes again as it opens (its server ended in between) is
// not taken for back: no open device with no rate and no buffer.
TEST_F(AudioDeviceWatchTest, ADeviceThatClosesAsItOpensIsStillWaitedFor)
{
    WatchedInterface& t = *rig;
    t.loseThePlayingDevice();
    t.comeBack();
    t.type->setClosesAsItOpens(true);
    EXPECT_NE(t.watch.reopenNow(), "");
    t.looks(3);
    EXPECT_TRUE(t.watch.isWaiting());
    EXPECT_EQ(t.changes, std::vector<Change>{Change::stopped});
    EXPECT_EQ(t.devices.getCurrentAudioDevice(), nullptr);
    Json::Value state = VlmAudioDevice::getDeviceState();
    EXPECT_FALSE(state["open"].asBool());
    EXPECT_TRUE(state["stopped"].asBool());

    t.type->setClosesAsItOpens(false);
    t.watch.look();
    EXPECT_EQ(t.changes, (std::vector<Change>{Change::stopped, Change::back}));
    ASSERT_NE(t.device(), nullptr);
    EXPECT_TRUE(t.device()->isPlaying());
}

TEST_F(AudioDeviceWatchTest, ThePlayersOwnChoiceEndsTheWaiting)
{
    {
        WatchedInterface& t = *rig;
        t.loseThePlayingDevice();
        // The player picks the device again while it is gone: the choice
        // fails and holds; the device is not opened behind the player's back.
        EXPECT_EQ(t.choose("Out A"), kGone);
        t.watch.look();
        t.expectWaitingEndedAndDeviceLeftClosed();
    }
    // Another device that opens ends it too.
    fresh();
    WatchedInterface& t = *rig;
    t.loseThePlayingDevice();
    t.comeBack();
    ASSERT_EQ(t.choose("Out B"), "");
    t.watch.look();
    EXPECT_FALSE(t.watch.isWaiting());
    EXPECT_EQ(t.devices.getAudioDeviceSetup().outputDeviceName, "Out B");
}

TEST_F(AudioDeviceWatchTest, ThePlayersWordOpensItAtOnce)
{
    WatchedInterface& t = *rig;
    EXPECT_EQ(t.watch.reopenNow(), "") << "a device plays: nothing to do";
    t.loseThePlayingDevice();
    EXPECT_EQ(t.watch.reopenNow(), kGone);
    EXPECT_TRUE(t.watch.isWaiting());
    t.comeBack();
    EXPECT_EQ(t.watch.reopenNow(), "");
    EXPECT_FALSE(t.watch.isWaiting());
    ASSERT_NE(t.device(), nullptr);
    EXPECT_TRUE(t.device()->isPlaying());

    t.devices.closeAudioDevice();
    EXPECT_EQ(t.watch.reopenNow(), AudioDeviceWatch::kNothingWaited);
}

TEST_F(AudioDeviceWatchTest, ADeviceClosedOnPurposeIsNotOpenedBehindItsBack)
{
    WatchedInterface& t = *rig;
    // Another device takes over the sound while the lost one is waited for.
    t.loseThePlayingDevice();
    t.watch.closeDevice();
    t.expectWaitingEndedAndDeviceLeftClosed();
    // It hands the sound back: the set-up opens again.
    t.watch.restartDevice();
    ASSERT_NE(t.device(), nullptr);
    EXPECT_EQ(t.devices.getAudioDeviceSetup().outputDeviceName, "Out A");
}
} // namespace
