// The shell's audio through a real JACK server, as the application composes
// it: the device manager opened from a saved JACK set-up, the processor on it
// through JUCE's player, the device watch. A small JACK client of the test
// feeds the application's input and listens to its output. The server
// (jackd's dummy backend, under a name of this run's own) stops while the rig
// plays and starts again: the watch says the device stopped, the meters read
// silence, and the sound comes back without a hand on the page.
#include "MessagePump.h"
#include "ScopedTempHome.h"

#include "Device/AudioDeviceWatch.h"
#include "Device/ShellGlobals.h"
#include "Device/VlmAudioDevice.h"
#include "Engine/ILevelControl.h"
#include "Processor/VlmAudioProcessor.h"

#include <jack/jack.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using namespace std::chrono_literals;

// Long enough for a loaded machine; only a fault reaches it.
constexpr auto kBound = 30s;

// jackd with the dummy backend under `name`, its output in `log`.
class JackServer
{
public:
    JackServer(std::string name, std::string log) : name(std::move(name)), log(std::move(log)) {}
    ~JackServer() { stop(); }
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    // Started and taking clients.
    bool start()
    {
        std::vector<std::string> words = {"jackd", "--no-realtime", "-n", name, "-d", "dummy",
                                          "-r",    "48000",         "-p", "256"};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        const int spawned = posix_spawnp(&pid, "jackd", &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0)
        {
            pid = -1;
            return false;
        }
        return pumpUntil([this] { return takesClients(); }, kBound);
    }

    void stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    bool takesClients() const
    {
        jack_status_t status{};
        jack_client_t* client = jack_client_open("mivo-test-knock", JackNoStartServer, &status);
        if (client == nullptr)
            return false;
        jack_client_close(client);
        return true;
    }

    std::string name;
    std::string log;
    pid_t pid = -1;
};

// The test's own client: feeds a tone into the application's first input
// and counts the blocks it hears from the application's first output.
class Ear
{
public:
    Ear()
    {
        jack_status_t status{};
        client = jack_client_open("mivo-test-ear", JackNoStartServer, &status);
        if (client == nullptr)
            return;
        feed = jack_port_register(client, "feed", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        hear = jack_port_register(client, "hear", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client, &Ear::process, this);
        jack_activate(client);
    }
    ~Ear()
    {
        if (client != nullptr)
            jack_client_close(client);
    }
    Ear(const Ear&) = delete;
    Ear& operator=(const Ear&) = delete;

    // Connected to the application's first input and output, once it has them.
    bool connectToTheApplication()
    {
        if (client == nullptr)
            return false;
        const std::string in = applicationPort(JackPortIsInput);
        const std::string out = applicationPort(JackPortIsOutput);
        if (in.empty() || out.empty())
            return false;
        const int fed = jack_connect(client, jack_port_name(feed), in.c_str());
        const int heard = jack_connect(client, out.c_str(), jack_port_name(hear));
        return (fed == 0 || fed == EEXIST) && (heard == 0 || heard == EEXIST);
    }
    long soundBlocks() const { return heardBlocks.load(); }

private:
    std::string applicationPort(unsigned long direction) const
    {
        std::string found;
        if (const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, direction))
        {
            for (const char** port = ports; *port != nullptr && found.empty(); ++port)
            {
                const std::string name = *port;
                if (name.rfind("system:", 0) != 0 && name.rfind("mivo-test-ear:", 0) != 0)
                    found = name;
            }
            jack_free(ports);
        }
        return found;
    }

    static int process(jack_nframes_t frames, void* self)
    {
        auto& ear = *static_cast<Ear*>(self);
        auto* out = static_cast<float*>(jack_port_get_buffer(ear.feed, frames));
        const auto* in = static_cast<const float*>(jack_port_get_buffer(ear.hear, frames));
        float peak = 0.0f;
        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            out[i] = 0.25f * std::sin(ear.phase);
            ear.phase = std::fmod(ear.phase + 0.0288f, 6.2831853f); // 220 Hz at 48 kHz
            peak = std::max(peak, std::fabs(in[i]));
        }
        // The tone after the engine's level stages and output gain is far above this.
        if (peak > 1e-3f)
            ear.heardBlocks.fetch_add(1);
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* feed = nullptr;
    jack_port_t* hear = nullptr;
    float phase = 0.0f;
    std::atomic<long> heardBlocks{0};
};

// Enough blocks of 256 frames for a tenth of a second of sound.
constexpr long kHeard = 20;

bool hears(Ear& ear)
{
    return pumpUntil([&] { return ear.connectToTheApplication(); }, kBound)
           && pumpUntil([&] { return ear.soundBlocks() >= kHeard; }, kBound);
}
} // namespace

TEST(JackServerReturn, TheRigIsHeardAgainAfterTheServerStopsAndComesBack)
{
    ScopedTempHome home;
    const std::string server = "mivo-test-" + std::to_string(getpid()) + "-"
                               + juce::String::toHexString(juce::Random().nextInt64()).toStdString();
    home.set("JACK_DEFAULT_SERVER", server);
    // libjack's complaints while the server is away are expected here.
    jack_set_error_function([](const char*) {});
    jack_set_info_function([](const char*) {});
    const juce::ScopedJuceInitialiser_GUI gui;
    JackServer jack(server, (home.path() / "jackd.log").string());
    ASSERT_TRUE(jack.start()) << "jackd (scripts/setup.sh installs jackd2) did not start";

    // As the window opens the saved set-up and plays the processor on it.
    juce::AudioDeviceManager devices;
    const auto saved = juce::parseXML(R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system"
                                                      audioInputDeviceName="system"/>)");
    ASSERT_EQ(devices.initialise(2, 2, saved.get(), true), "");
    ASSERT_NE(devices.getCurrentAudioDevice(), nullptr);
    VlmAudioProcessor processor;
    processor.setPlayConfigDetails(2, 2, 44100.0, 512);
    juce::AudioProcessorPlayer player;
    devices.addAudioCallback(&player);
    player.setProcessor(&processor);
    const juce::ScopeGuard unplug{[&] {
        devices.removeAudioCallback(&player);
        player.setProcessor(nullptr);
    }};
    // As the application watches it.
    AudioDeviceWatch watch(devices);
    std::vector<AudioDeviceWatch::Change> changes;
    watch.onChange = [&](AudioDeviceWatch::Change change) { changes.push_back(change); };
    const juce::ScopeGuard restore{[previous = std::make_pair(std::exchange(g_device_manager, &devices),
                                                              std::exchange(g_audio_device_watch, &watch))] {
        g_device_manager = previous.first;
        g_audio_device_watch = previous.second;
    }};

    {
        Ear ear;
        ASSERT_TRUE(hears(ear)) << "the rig never played through the server";
    }

    jack.stop();
    ASSERT_TRUE(pumpUntil([&] { return watch.isWaiting(); }, kBound)) << "the stop went unnoticed";
    EXPECT_EQ(changes, std::vector<AudioDeviceWatch::Change>{AudioDeviceWatch::Change::stopped});
    const Json::Value state = VlmAudioDevice::getDeviceState();
    EXPECT_FALSE(state["open"].asBool());
    EXPECT_TRUE(state["stopped"].asBool());
    EXPECT_EQ(processor.getEngine().input()->maxVolumeValue(), 0.0f);
    EXPECT_EQ(processor.getEngine().output()->maxVolumeValue(), 0.0f);

    ASSERT_TRUE(jack.start());
    const auto back = std::chrono::steady_clock::now();
    ASSERT_TRUE(pumpUntil([&] { return devices.getCurrentAudioDevice() != nullptr; }, kBound))
        << "the device was not opened again";
    EXPECT_FALSE(watch.isWaiting());
    EXPECT_EQ(changes, (std::vector<AudioDeviceWatch::Change>{AudioDeviceWatch::Change::stopped,
                                                              AudioDeviceWatch::Change::back}));
    {
        Ear ear;
        ASSERT_TRUE(hears(ear)) << "the rig stayed mute after the server came back";
    }
    std::printf("heard again %.1f s after the server was back\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - back).count());
}
