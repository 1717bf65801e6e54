// The shell's audio through a real JACK server, as the application composes
// it: the device manager opened from a saved JACK set-up, the processor on it
// through JUCE's player, the device watch. A small JACK client of the test
// feeds the application's input and another listens to its output. The server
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
#include <cstring>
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

    // Started and taking clients: empty, else why not.
    std::string start()
    {
        std::vector<std::string> words = {"jackd", "--no-realtime", "-n", name,  "-d", "dummy",
                                          "-r",    "48000",         "-p", "4096"};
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
            return std::string("jackd did not start (scripts/setup.sh installs jackd2): ") + std::strerror(spawned);
        }
        // A loaded server may refuse one client and take the next: the first
        // taken counts.
        bool taken = false;
        if (pumpUntil([&] { return taken = taken || takesClients(); }, kBound))
            return {};
        return "jackd took no clients; its output:\n" + juce::File(log).loadFileAsString().toStdString();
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
        // The backend's ports too: the application looks for "system".
        const char** ports = jack_get_ports(client, "^system:", nullptr, 0);
        const bool ready = ports != nullptr;
        jack_free(ports);
        jack_client_close(client);
        return ready;
    }

    std::string name;
    std::string log;
    pid_t pid = -1;
};

// A client of the test: the tone, which feeds the application's first input,
// or the ear, which counts the blocks it hears from its first output. Two
// clients, so that the graph runs one way (tone, application, ear) and no
// block waits a period for a loop.
class TestClient
{
public:
    enum class Role
    {
        tone,
        ear,
    };

    explicit TestClient(Role role) : role(role)
    {
        jack_status_t status{};
        client = jack_client_open(role == Role::tone ? "mivo-test-tone" : "mivo-test-ear", JackNoStartServer, &status);
        if (client == nullptr)
            return;
        port = jack_port_register(client, "port", JACK_DEFAULT_AUDIO_TYPE,
                                  role == Role::tone ? JackPortIsOutput : JackPortIsInput, 0);
        jack_set_process_callback(client, &TestClient::process, this);
        jack_activate(client);
    }
    ~TestClient()
    {
        if (client != nullptr)
            jack_client_close(client);
    }
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    // Connected to the application's port, once it has one.
    bool connectToTheApplication()
    {
        if (client == nullptr)
            return false;
        const bool feeds = role == Role::tone;
        const std::string other = applicationPort(feeds ? JackPortIsInput : JackPortIsOutput);
        if (other.empty())
            return false;
        const int made = feeds ? jack_connect(client, jack_port_name(port), other.c_str())
                               : jack_connect(client, other.c_str(), jack_port_name(port));
        return made == 0 || made == EEXIST;
    }
    long soundBlocks() const { return heardBlocks.load(); }

private:
    std::string applicationPort(unsigned long direction) const
    {
        std::string found;
        if (const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, direction))
        {
            for (const char** name = ports; *name != nullptr && found.empty(); ++name)
                if (std::string(*name).rfind("system:", 0) != 0 && std::string(*name).rfind("mivo-test-", 0) != 0)
                    found = *name;
            jack_free(ports);
        }
        return found;
    }

    static int process(jack_nframes_t frames, void* self)
    {
        auto& me = *static_cast<TestClient*>(self);
        auto* samples = static_cast<float*>(jack_port_get_buffer(me.port, frames));
        if (me.role == Role::tone)
        {
            for (jack_nframes_t i = 0; i < frames; ++i)
            {
                samples[i] = 0.25f * std::sin(me.phase);
                me.phase = std::fmod(me.phase + 0.0288f, 6.2831853f); // 220 Hz at 48 kHz
            }
            return 0;
        }
        float peak = 0.0f;
        for (jack_nframes_t i = 0; i < frames; ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        // The tone after the engine's level stages and output gain is far above this.
        if (peak > 1e-3f)
            me.heardBlocks.fetch_add(1);
        return 0;
    }

    const Role role;
    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    float phase = 0.0f;
    std::atomic<long> heardBlocks{0};
};

// Blocks of 4096 frames heard: about half a second of sound. The server runs
// without real-time priority, so on a loaded machine many of its periods miss
// a client; the count is reached all the same, only later.
constexpr long kHeard = 5;

// The tone and the ear, connected to the application.
struct ToneAndEar
{
    TestClient tone{TestClient::Role::tone};
    TestClient ear{TestClient::Role::ear};

    // The application plays the tone through its engine to the ear.
    bool heard()
    {
        bool toneConnected = false;
        bool earConnected = false;
        return pumpUntil(
                   [&] {
                       toneConnected = toneConnected || tone.connectToTheApplication();
                       earConnected = earConnected || ear.connectToTheApplication();
                       return toneConnected && earConnected;
                   },
                   kBound)
               && pumpUntil([&] { return ear.soundBlocks() >= kHeard; }, kBound);
    }
};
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
    ASSERT_EQ(jack.start(), "");

    // As the window opens the saved set-up and plays the processor on it.
    juce::AudioDeviceManager devices;
    const auto saved = juce::parseXML(R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system"
                                                      audioInputDeviceName="system"/>)");
    // A loaded server may refuse a client now and then: opened once counts.
    ASSERT_TRUE(pumpUntil(
        [&] {
            if (devices.getCurrentAudioDevice() == nullptr)
                devices.initialise(2, 2, saved.get(), true);
            return devices.getCurrentAudioDevice() != nullptr;
        },
        kBound));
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

    vlm::mivo::ILevelControl& outputMeter = *processor.getEngine().output();
    {
        ToneAndEar playing;
        ASSERT_TRUE(playing.heard()) << "the rig never played through the server";
        ASSERT_TRUE(pumpUntil([&] { return outputMeter.maxVolumeValue() > 0.0f; }, kBound));

        jack.stop();
        ASSERT_TRUE(pumpUntil([&] { return watch.isWaiting(); }, kBound)) << "the stop went unnoticed";
    }
    EXPECT_EQ(changes, std::vector<AudioDeviceWatch::Change>{AudioDeviceWatch::Change::stopped});
    const Json::Value state = VlmAudioDevice::getDeviceState();
    EXPECT_FALSE(state["open"].asBool());
    EXPECT_TRUE(state["stopped"].asBool());
    EXPECT_EQ(outputMeter.maxVolumeValue(), 0.0f);

    ASSERT_EQ(jack.start(), "");
    const auto back = std::chrono::steady_clock::now();
    ASSERT_TRUE(pumpUntil([&] { return devices.getCurrentAudioDevice() != nullptr; }, kBound))
        << "the device was not opened again";
    EXPECT_FALSE(watch.isWaiting());
    EXPECT_EQ(changes, (std::vector<AudioDeviceWatch::Change>{AudioDeviceWatch::Change::stopped,
                                                              AudioDeviceWatch::Change::back}));
    ASSERT_TRUE(ToneAndEar().heard()) << "the rig stayed mute after the server came back";
    std::printf("heard again %.1f s after the server was back\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - back).count());
}
