// The shell's audio through a real JACK server, as the application composes
// it: the device manager opened from a saved JACK set-up, the processor on it
// through JUCE's player, the device watch. A small JACK client of the test
// feeds the application's input and another listens to its output. The server
// (jackd's dummy backend, under a name of this run's own) stops while the rig
// plays and starts again: the watch says the device stopped, the meters read
// silence, and the sound comes back without a hand on the page. Then the
// server is killed at set moments after the application's ports appear, the
// device still opening among them, and after such deaths the driver changes.
#include "MessagePump.h"
#include "ScopedTempHome.h"

#include "App/BoundedCallThread.h"
#include "App/GuardedJackDevices.h"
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
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using namespace std::chrono_literals;

// Every JACK server of a user keeps its sockets and the user's shared metadata
// database (jack_db-<uid>) in /dev/shm, and any server that ends deletes that
// database under every other server and client of the user. Another run of
// this program, or anyone's JACK on the machine, would then fail or hang
// this one's clients. So the program takes a /dev/shm of its own, in a mount
// namespace of its own, where the machine lets it; before main, while it is
// still one thread (a threaded process cannot leave its mount namespace).
const bool ownSharedMemory = [] {
    // No client of the test's, jack_lsp's included, starts a server of its own.
    setenv("JACK_NO_START_SERVER", "1", 1);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || mount("mivo-jack-test", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0)
    {
        std::fprintf(stderr, "no /dev/shm of its own (%s): other JACK servers of this user may disturb the test\n",
                     std::strerror(errno));
        return false;
    }
    return true;
}();

// Long enough for a loaded machine; only a fault reaches it.
constexpr auto kBound = 30s;

// Waits for `done()` without running the message loop; false only for a fault.
template <class Condition>
bool waitUntil(Condition done)
{
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(2ms);
    return done();
}

// A client of the test. A loaded server may refuse a client and take the
// next, so it asks again until the bound; null only for a fault.
jack_client_t* openTestClient(const char* name)
{
    jack_client_t* client = nullptr;
    waitUntil([&] {
        jack_status_t status{};
        client = jack_client_open(name, JackNoStartServer, &status);
        return client != nullptr;
    });
    return client;
}

// Starts `words`, its output routed by `route`; the process, or -1 and errno.
pid_t spawnRouted(std::vector<std::string> words, const std::function<void(posix_spawn_file_actions_t&)>& route)
{
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    route(files);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    errno = spawned;
    return spawned == 0 ? pid : -1;
}

// Starts `words` with its output (and errors) appended to `output`, or to
// this program's errors when empty.
pid_t spawn(std::vector<std::string> words, const std::string& output = {})
{
    return spawnRouted(std::move(words), [&output](posix_spawn_file_actions_t& files) {
        if (output.empty())
        {
            posix_spawn_file_actions_adddup2(&files, STDERR_FILENO, STDOUT_FILENO);
            return;
        }
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    });
}

// Waits for `pid` to end; one still running after `bound` is killed. True
// when it ended by itself.
bool endsWithin(pid_t pid, std::chrono::milliseconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (waitpid(pid, nullptr, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() >= end)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Where every thread of this process stands, through gdb when the machine has
// it: a hang is then found from its one failed run.
void printEveryThreadsStack()
{
    const pid_t gdb = spawn({"gdb", "--batch", "-nx", "-p", std::to_string(getpid()), "-ex", "thread apply all bt"});
    if (gdb > 0)
        endsWithin(gdb, 120s);
}

// A hang of the program or of libjack fails the test within this bound
// instead of holding CI up until its own time limit. The time the test spends
// on a jackd of its own that it had to start again is the machine's, not the
// program's: the bound grows by it.
class HangBound
{
public:
    explicit HangBound(std::chrono::seconds bound)
        : deadline(std::chrono::steady_clock::now() + bound), watcher([this] {
              std::unique_lock<std::mutex> lock(mutex);
              while (!over)
              {
                  if (wake.wait_until(lock, deadline, [&] { return over; }))
                      return;
                  if (std::chrono::steady_clock::now() >= deadline)
                  {
                      std::fprintf(stderr, "the test hung: still running after %.0f s\n",
                                   std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
                      std::fflush(stderr);
                      printEveryThreadsStack();
                      std::_Exit(1);
                  }
              }
          })
    {
        const std::lock_guard<std::mutex> lock(mutex);
        current = this;
    }
    ~HangBound()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            over = true;
            current = nullptr;
        }
        wake.notify_all();
        watcher.join();
    }
    HangBound(const HangBound&) = delete;
    HangBound& operator=(const HangBound&) = delete;

    // Called on the test's thread, the only one that makes or ends a bound.
    static void allowMore(std::chrono::steady_clock::duration more)
    {
        if (current == nullptr)
            return;
        const std::lock_guard<std::mutex> lock(current->mutex);
        current->deadline += more;
    }

private:
    static inline HangBound* current = nullptr;
    const std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    std::mutex mutex;
    std::condition_variable wake;
    bool over = false;
    std::chrono::steady_clock::time_point deadline;
    std::thread watcher;
};

// A port of the application, not the server's nor the test's own.
bool isApplicationPort(const std::string& name)
{
    return name.rfind("system:", 0) != 0 && name.rfind("mivo-test-", 0) != 0;
}

// jackd with the dummy backend under `name`, its output in `log`.
class JackServer
{
public:
    JackServer(std::string name, std::string log) : name(std::move(name)), log(std::move(log)) {}
    ~JackServer() { stop(); }
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    // Started and taking clients: empty, else why not. With `pump` false the
    // message loop does not run meanwhile (no watch reopens a device yet).
    std::string start(bool pump = true, int period = 4096)
    {
        // A loaded server may refuse one client and take the next: the first
        // taken counts. On a loaded machine jackd itself may fail to start a
        // thread of its own, then end at once or crash later, or run and
        // take no client within the bound: it is started again, twice at most
        // for the latter two.
        std::string listed;
        for (int attempt = 1; attempt <= 3; ++attempt)
        {
            const auto tried = std::chrono::steady_clock::now();
            if (!launch(period))
                return std::string("jackd did not start (scripts/setup.sh installs jackd2): ") + std::strerror(errno);
            bool taken = false;
            std::chrono::steady_clock::time_point asked{};
            const auto isTaken = [&] {
                if (taken)
                    return true;
                if (waitpid(pid, nullptr, WNOHANG) == pid)
                {
                    std::fprintf(stderr, "jackd ended before it took clients; started again\n");
                    pid = -1;
                    return !launch(period);
                }
                // Asked by another process (jack_lsp): an opening in this one,
                // after a server's end, would have libjack free the clients of
                // the application under it. With the backend's ports: the
                // application looks for "system". Asked every 50 ms, not at
                // each turn of the wait: a jack_lsp after jack_lsp takes a
                // whole core, and a starting jackd left without one gives up
                // a thread it is starting (seen on two busy cores).
                const auto now = std::chrono::steady_clock::now();
                if (now - asked < 50ms)
                    return false;
                asked = now;
                listed = ports();
                return taken = listed.find("system:") != std::string::npos;
            };
            const bool answered = (pump ? pumpUntil(isTaken, kBound) : waitUntil(isTaken)) && taken;
            if (answered && !startedBroken())
                return {};
            std::fprintf(stderr, "%s; %s; its output since it was started:\n%s\n",
                         answered ? "jackd could not start a thread of its own"
                                  : ("jackd took no clients (jack_lsp: " + listed + ")").c_str(),
                         attempt < 3 ? "started again" : "given up", outputSinceLaunch().toRawUTF8());
            stop();
            HangBound::allowMore(std::chrono::steady_clock::now() - tried);
        }
        return "jackd did not start whole; jack_lsp's last answer: " + listed + "\nits output:\n"
               + juce::File(log).loadFileAsString().toStdString();
    }

    void stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        reap();
    }
    pid_t process() const { return pid; }
    // Still running (an ended one is left to `reap` and `story`).
    bool runs() const
    {
        siginfo_t info{};
        return pid > 0 && waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0
               && info.si_pid == 0;
    }
    // Waits for the server, stopped by another hand, to end; one that hangs
    // in its end is killed.
    void reap()
    {
        if (pid > 0)
            endsWithin(pid, kBound);
        pid = -1;
    }
    // Whether jackd still runs, or how it ended, and the end of its output:
    // for a failure's message.
    std::string story()
    {
        std::string text = "jackd runs";
        int status = 0;
        if (pid <= 0)
            text = "no jackd was started";
        else if (waitpid(pid, &status, WNOHANG) == pid)
        {
            text = WIFSIGNALED(status) ? "jackd ended by signal " + std::to_string(WTERMSIG(status))
                                       : "jackd ended with exit code " + std::to_string(WEXITSTATUS(status));
            pid = -1;
        }
        const std::string output = juce::File(log).loadFileAsString().toStdString();
        return text + "; the end of its output:\n" + output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
    }
    // The server's ports as jack_lsp lists them (asked within 10 s).
    std::string ports() const
    {
        const std::string answer = log + ".ports";
        std::remove(answer.c_str());
        const pid_t lister = spawn({"jack_lsp", "-s", name}, answer);
        if (lister <= 0 || !endsWithin(lister, 10s))
            return "(jack_lsp did not answer)";
        return juce::File(answer).loadFileAsString().toStdString();
    }

private:
    bool launch(int period)
    {
        launchedAt = juce::File(log).getSize();
        // A client timeout of 100 ms: a server stopped while a client
        // activates waits ten of them for it (5 s at the default).
        pid = spawn({"jackd", "--no-realtime", "-t", "100", "-n", name, "-d", "dummy", "-r", "48000", "-p",
                     std::to_string(period)},
                    log);
        return pid > 0;
    }

    // The server's output since its launch says it runs without a thread
    // it needs (it crashes later).
    bool startedBroken() const
    {
        const juce::String output = outputSinceLaunch();
        return output.contains("cannot start thread") || output.contains("Cannot create message buffer");
    }
    juce::String outputSinceLaunch() const
    {
        return juce::File(log).loadFileAsString().substring(static_cast<int>(launchedAt));
    }

    std::string name;
    std::string log;
    pid_t pid = -1;
    juce::int64 launchedAt = 0;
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
        client = openTestClient(role == Role::tone ? "mivo-test-tone" : "mivo-test-ear");
        if (client == nullptr)
            return;
        jack_on_shutdown(client, &TestClient::ended, this);
        port = jack_port_register(client, "port", JACK_DEFAULT_AUDIO_TYPE,
                                  role == Role::tone ? JackPortIsOutput : JackPortIsInput, 0);
        jack_set_process_callback(client, &TestClient::process, this);
        jack_activate(client);
    }
    ~TestClient()
    {
        // libjack may crash or wait for good closing a client of a dead
        // server: that one is left to the end of the process.
        if (client != nullptr && !serverEnded)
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
    // Its server was stopped: libjack may free it before its shutdown
    // callback comes, so it is left to the end of the process.
    void leave() { serverEnded = true; }

private:
    std::string applicationPort(unsigned long direction) const
    {
        std::string found;
        if (const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, direction))
        {
            for (const char** name = ports; *name != nullptr && found.empty(); ++name)
                if (isApplicationPort(*name))
                    found = *name;
            jack_free(ports);
        }
        return found;
    }

    static void ended(void* self)
    {
        static_cast<TestClient*>(self)->serverEnded = true;
        GuardedJackDeviceType::serverEndHeardElsewhere();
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
    std::atomic<bool> serverEnded{false};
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

    void leave()
    {
        tone.leave();
        ear.leave();
    }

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

// Kills the server `delay` after the application's client registers with it
// (the device reopening; the client waits a while before it joins the
// graph) or after its first port appears (the server announces the ports of
// a client when it joins): a server that dies at any moment of the
// application's reopening. Its JACK client lives in a process of its own
// (tests/jack/killer), so that this process holds only the application's
// clients, as the application does.
class ServerKiller
{
public:
    enum class From
    {
        registration,
        ports,
    };

    ServerKiller(const std::string& serverName, pid_t server, From from, std::chrono::milliseconds delay)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        pid = spawnRouted({JACK_SERVER_KILLER_PATH, serverName, std::to_string(server),
                           from == From::ports ? "ports" : "registration", std::to_string(delay.count())},
                          [&out](posix_spawn_file_actions_t& files) {
                              posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
                          });
        close(out[1]);
        answers = out[0];
        const auto end = std::chrono::steady_clock::now() + kBound;
        while (pid > 0 && !heard("listening") && std::chrono::steady_clock::now() < end && readAnswers(20))
        {
        }
    }
    ~ServerKiller()
    {
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (answers >= 0)
            close(answers);
    }
    ServerKiller(const ServerKiller&) = delete;
    ServerKiller& operator=(const ServerKiller&) = delete;

    bool listening() const { return heard("listening"); }
    const std::string& told() const { return said; }
    // The server ended before the killer's moment came.
    bool endedFirst()
    {
        readAnswers(0);
        return heard("ended first");
    }
    bool killed()
    {
        readAnswers(0);
        return heard("killed");
    }

private:
    bool heard(const char* line) const { return said.find(std::string(line) + "\n") != std::string::npos; }
    // Reads what the killer said within `ms`; false once it said all.
    bool readAnswers(int ms)
    {
        if (answers < 0)
            return false;
        pollfd ready{answers, POLLIN, 0};
        if (poll(&ready, 1, ms) <= 0)
            return true;
        char buffer[256];
        const ssize_t got = read(answers, buffer, sizeof buffer);
        if (got <= 0)
        {
            close(answers);
            answers = -1;
            return false;
        }
        said.append(buffer, static_cast<size_t>(got));
        return true;
    }

    pid_t pid = -1;
    int answers = -1;
    std::string said;
};

// The application's audio as the shell composes it, on a JACK server of its
// own: the device manager opened from a saved JACK set-up, the processor on
// it through JUCE's player, the device watch with `timing`.
struct JackRig
{
    explicit JackRig(AudioDeviceWatch::Timing timing = {}, int period = 4096,
                     GuardedJackDeviceType::Timing jackTiming = {})
        : period(period), devices(jackTiming), watch(devices, timing)
    {
        home.set("JACK_DEFAULT_SERVER", server);
        // libjack's complaints while the server is away are expected here.
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
        watch.onChange = [this](AudioDeviceWatch::Change change) {
            changes.push_back(change);
            told += std::string(change == AudioDeviceWatch::Change::stopped ? "stopped"
                                : change == AudioDeviceWatch::Change::back  ? "back"
                                                                            : "ended")
                    + " at "
                    + std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - made).count())
                    + " s" + (jack.runs() ? " (jackd running)" : "") + "; ";
            auto* device = devices.getCurrentAudioDevice();
            // A server killed by now may end between the watch's look and
            // this one: only a device dead before its server was killed is
            // a fault.
            if (change == AudioDeviceWatch::Change::back
                && (device == nullptr || !device->isOpen() || device->getCurrentSampleRate() <= 0
                    || device->getCurrentBufferSizeSamples() <= 0)
                && !(serverKilled && serverKilled()))
                ++backWithoutSound;
        };
    }
    ~JackRig()
    {
        devices.removeAudioCallback(&player);
        player.setProcessor(nullptr);
        g_device_manager = previousManager;
        g_audio_device_watch = previousWatch;
    }
    JackRig(const JackRig&) = delete;
    JackRig& operator=(const JackRig&) = delete;

    // The server starts and the saved set-up opens on it, playing the processor.
    ::testing::AssertionResult open()
    {
        if (const std::string error = jack.start(true, period); !error.empty())
            return ::testing::AssertionFailure() << error;
        const auto saved = juce::parseXML(R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system"
                                                          audioInputDeviceName="system"/>)");
        // A loaded server may refuse a client now and then: opened once counts.
        if (!pumpUntil(
                [&] {
                    if (devices.getCurrentAudioDevice() == nullptr)
                        devices.initialise(2, 2, saved.get(), true);
                    return devices.getCurrentAudioDevice() != nullptr;
                },
                kBound))
            return ::testing::AssertionFailure() << "the saved JACK set-up never opened";
        processor.setPlayConfigDetails(2, 2, 44100.0, 512);
        devices.addAudioCallback(&player);
        player.setProcessor(&processor);
        return ::testing::AssertionSuccess();
    }
    bool waiting() { return watch.isWaiting() && !VlmAudioDevice::getDeviceState()["open"].asBool(); }
    // libjack may keep a call of the application for good after a server
    // died (README limits): the death is told, JACK is refused in this
    // process with its reason, and nothing else waits. When so, says why
    // (with every thread's stack).
    bool heldByLibjack()
    {
        if (BoundedCallThread::stuckThreads() == 0 || !waiting()
            || VlmAudioDevice::getDeviceState()["error"].asString() != GuardedJackDeviceType::kNoAnswer)
            return false;
        std::fprintf(stderr, "%s\n", whyAway().c_str());
        return true;
    }
    // Why the application is not on the server, for a failure's message; a
    // libjack call that never returned shows its stacks.
    std::string whyAway()
    {
        const int stuck = BoundedCallThread::stuckThreads();
        if (stuck > 0)
            printEveryThreadsStack();
        return "\nlibjack calls given up and not returned: " + std::to_string(stuck)
               + "\nthe device state: " + VlmAudioDevice::getDeviceState().toStyledString() + "the server's ports:\n"
               + jack.ports() + "\n" + jack.story();
    }
    // Open again, playing blocks.
    bool playing()
    {
        auto* device = devices.getCurrentAudioDevice();
        if (watch.isWaiting() || device == nullptr || !device->isPlaying())
            return false;
        const long before = watch.blocksPlayed();
        return pumpUntil([&] { return watch.blocksPlayed() > before + 1; }, kBound);
    }

    ScopedTempHome home;
    const std::string server = "mivo-test-" + std::to_string(getpid()) + "-"
                               + juce::String::toHexString(juce::Random().nextInt64()).toStdString();
    const int period;
    const juce::ScopedJuceInitialiser_GUI gui;
    JackServer jack{server, (home.path() / "jackd.log").string()};
    ShellAudioDeviceManager devices;
    VlmAudioProcessor processor;
    juce::AudioProcessorPlayer player;
    AudioDeviceWatch watch;
    std::vector<AudioDeviceWatch::Change> changes;
    // Each change, when, and whether the server ran then: for a failure's message.
    std::string told;
    const std::chrono::steady_clock::time_point made = std::chrono::steady_clock::now();
    int backWithoutSound = 0;
    // Whether the server of the moment was killed already.
    std::function<bool()> serverKilled;
    juce::AudioDeviceManager* previousManager = std::exchange(g_device_manager, &devices);
    AudioDeviceWatch* previousWatch = std::exchange(g_audio_device_watch, &watch);
};

// What a test says when libjack held a call for good: what the program must
// do then was checked, the rest cannot be tried in this process.
constexpr const char* kHeldByLibjack =
    "libjack kept a call for good after a death (README limits): the death was told, JACK is refused in "
    "this process with its reason and the test's thread is free; the rest is not tried";

// Skips a test once an earlier one left a libjack call held for good: JACK
// is refused for the rest of the process.
#define SKIP_WHILE_LIBJACK_HOLDS_A_CALL()                                                                              \
    if (BoundedCallThread::stuckThreads() > 0)                                                                         \
    GTEST_SKIP() << "an earlier test left a libjack call held for good: JACK is refused in this process"

long countOf(const std::vector<AudioDeviceWatch::Change>& changes, AudioDeviceWatch::Change which)
{
    return std::count(changes.begin(), changes.end(), which);
}

// A death told once since there were `stopsBefore` stops: a new notice, or
// the one still shown when the watch was waiting already (the device never
// played again).
bool toldOnce(const std::vector<AudioDeviceWatch::Change>& changes, long stopsBefore, bool wasWaiting)
{
    const long stops = countOf(changes, AudioDeviceWatch::Change::stopped);
    return stops == stopsBefore + 1 || (wasWaiting && stops == stopsBefore);
}

// Each wait told once and each return after one: stopped, back, stopped, ...
bool alternates(const std::vector<AudioDeviceWatch::Change>& changes)
{
    for (std::size_t i = 0; i < changes.size(); ++i)
        if (changes[i] != (i % 2 == 0 ? AudioDeviceWatch::Change::stopped : AudioDeviceWatch::Change::back))
            return false;
    return true;
}
} // namespace

TEST(JackServerReturn, TheRigIsHeardAgainAfterTheServerStopsAndComesBack)
{
    SKIP_WHILE_LIBJACK_HOLDS_A_CALL();
    const HangBound hang(std::chrono::seconds(240));
    JackRig rig;
    ASSERT_TRUE(rig.open());
    vlm::mivo::ILevelControl& outputMeter = *rig.processor.getEngine().output();
    long stopsBefore = 0;
    bool wasWaiting = false;
    {
        ToneAndEar playing;
        ASSERT_TRUE(playing.heard()) << "the rig never played through the server";
        ASSERT_TRUE(pumpUntil([&] { return outputMeter.maxVolumeValue() > 0.0f; }, kBound));

        // Two busy cores may hold the blocks back long enough for the watch
        // to take the device for stopped and open it again meanwhile: the
        // server's own stop is what must be told, once.
        stopsBefore = countOf(rig.changes, AudioDeviceWatch::Change::stopped);
        wasWaiting = rig.watch.isWaiting();
        rig.jack.stop();
        playing.leave();
        ASSERT_TRUE(pumpUntil([&] { return rig.watch.isWaiting(); }, kBound)) << "the stop went unnoticed";
    }
    const long stops = countOf(rig.changes, AudioDeviceWatch::Change::stopped);
    EXPECT_TRUE(toldOnce(rig.changes, stopsBefore, wasWaiting)) << rig.told;
    EXPECT_TRUE(alternates(rig.changes)) << rig.told;
    const Json::Value state = VlmAudioDevice::getDeviceState();
    EXPECT_FALSE(state["open"].asBool());
    EXPECT_TRUE(state["stopped"].asBool());
    EXPECT_EQ(outputMeter.maxVolumeValue(), 0.0f);
    if (stopsBefore > 0)
        std::fprintf(stderr, "the device stopped %ld times while its server ran: %s\n%s\n", stopsBefore,
                     rig.told.c_str(), rig.jack.story().c_str());

    ASSERT_EQ(rig.jack.start(), "");
    const auto back = std::chrono::steady_clock::now();
    ASSERT_TRUE(pumpUntil([&] { return rig.devices.getCurrentAudioDevice() != nullptr; }, kBound))
        << "the device was not opened again";
    EXPECT_FALSE(rig.watch.isWaiting());
    EXPECT_EQ(countOf(rig.changes, AudioDeviceWatch::Change::back), stops) << rig.told;
    EXPECT_TRUE(alternates(rig.changes)) << rig.told;
    ASSERT_TRUE(ToneAndEar().heard()) << "the rig stayed mute after the server came back";
    std::printf("heard again %.1f s after the server was back\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - back).count());
}

// The server dies at set moments after the application's client registers
// (the device reopening, before its client joins the graph) and after its
// ports appear (as its client joins): each death is told. Then the rig comes
// back, and the driver changes and everything closes after one more death,
// touching no dead client.
TEST(JackServerReturn, AServerThatDiesAsTheDeviceReopensIsToldAndTheRigComesBack)
{
    SKIP_WHILE_LIBJACK_HOLDS_A_CALL();
    // Short periods and times, so that forty deaths take tens of seconds.
    AudioDeviceWatch::Timing timing;
    timing.lookMs = 20;
    timing.retryMs = 40;
    // Two busy cores may hold a playing device's blocks back for a while:
    // only a death counts as one here.
    timing.stallMs = 2000;
    GuardedJackDeviceType::Timing jackTiming;
    jackTiming.settleMs = 300;
    const HangBound hang(std::chrono::seconds(420));
    JackRig rig(timing, 256, jackTiming);
    ASSERT_TRUE(rig.open());
    ASSERT_TRUE(rig.playing());
    const auto began = std::chrono::steady_clock::now();
    struct Moment
    {
        ServerKiller::From from;
        int delayMs;
    };
    using From = ServerKiller::From;
    const Moment moments[] = {{From::registration, 0}, {From::registration, 50}, {From::registration, 100},
                              {From::ports, 0},        {From::ports, 50},        {From::ports, 100},
                              {From::ports, 300},      {From::ports, 700}};
    int cycle = 0;
    for (const Moment& moment : moments)
        for (int i = 0; i < 5; ++i, ++cycle)
        {
            SCOPED_TRACE("killed " + std::to_string(moment.delayMs) + " ms after the application's "
                         + (moment.from == From::ports ? "ports appeared" : "client registered") + ", cycle "
                         + std::to_string(i));
            const long stopsBefore = countOf(rig.changes, AudioDeviceWatch::Change::stopped);
            const bool wasWaiting = rig.watch.isWaiting();
            std::optional<ServerKiller> killer;
            const juce::ScopeGuard forget{[&rig] { rig.serverKilled = nullptr; }};
            if (cycle == 0)
            {
                // The first death: the playing device's server.
                rig.jack.stop();
            }
            else
            {
                // A jackd that ends by itself before the moment (seen on
                // loaded machines: a thread it could not start, then a
                // crash) is one more death the rig comes back from: the
                // server starts again, with a new killer.
                for (int endedByItself = 0;; ++endedByItself)
                {
                    ASSERT_LT(endedByItself, 3) << "jackd ended by itself three times";
                    const auto tried = std::chrono::steady_clock::now();
                    ASSERT_EQ(rig.jack.start(false, rig.period), "");
                    killer.emplace(rig.server, rig.jack.process(), moment.from,
                                   std::chrono::milliseconds(moment.delayMs));
                    if (!killer->listening() && !rig.jack.runs())
                    {
                        std::fprintf(stderr, "jackd ended by itself before the killer listened; %s\nstarted again\n",
                                     rig.jack.story().c_str());
                        rig.jack.reap();
                        HangBound::allowMore(std::chrono::steady_clock::now() - tried);
                        continue;
                    }
                    ASSERT_TRUE(killer->listening()) << "the killer said: " << killer->told() << rig.whyAway();
                    rig.serverKilled = [&killer] { return killer->killed(); };
                    const bool came = pumpUntil([&] { return killer->killed() || killer->endedFirst(); }, kBound);
                    if (!came && rig.heldByLibjack())
                        GTEST_SKIP() << kHeldByLibjack;
                    ASSERT_TRUE(came) << "the application never came to the server; the killer said: " << killer->told()
                                      << rig.whyAway();
                    if (killer->killed())
                        break;
                    std::fprintf(stderr, "jackd ended by itself; %s\nstarted again\n", rig.jack.story().c_str());
                    rig.jack.reap();
                    HangBound::allowMore(std::chrono::steady_clock::now() - tried);
                }
                rig.jack.reap();
            }
            ASSERT_TRUE(pumpUntil([&] { return rig.waiting(); }, kBound)) << "the death went unnoticed";
            EXPECT_TRUE(toldOnce(rig.changes, stopsBefore, wasWaiting));
            EXPECT_TRUE(VlmAudioDevice::getDeviceState()["stopped"].asBool());
        }
    // Back for good.
    ASSERT_EQ(rig.jack.start(false, rig.period), "");
    const bool back = pumpUntil([&] { return rig.playing(); }, kBound);
    if (!back && rig.heldByLibjack())
        GTEST_SKIP() << kHeldByLibjack;
    ASSERT_TRUE(back) << "the rig never came back" << rig.whyAway();
    EXPECT_EQ(rig.backWithoutSound, 0) << "a device was taken for back with no rate or buffer";
    ASSERT_TRUE(ToneAndEar().heard()) << "the rig stayed mute";
    std::printf("%d deaths and the return in %.1f s\n", cycle,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());

    // After one more death the driver changes: the dead device closes cleanly.
    rig.jack.stop();
    ASSERT_TRUE(pumpUntil([&] { return rig.waiting(); }, kBound));
    rig.devices.setCurrentAudioDeviceType("ALSA", true);
    EXPECT_EQ(rig.devices.getCurrentAudioDeviceType(), "ALSA");
}

// A device made while its server runs and opened after the server ended (a
// death between the two, as when the server is killed while the device is
// being opened): it does not read as open, and closing it, deleting it and
// changing the driver touch no dead client.
TEST(JackServerReturn, ADeviceWhoseServerEndedBeforeItOpenedClosesCleanly)
{
    SKIP_WHILE_LIBJACK_HOLDS_A_CALL();
    const HangBound hang(std::chrono::seconds(240));
    JackRig rig;
    ASSERT_TRUE(rig.open());
    juce::AudioIODeviceType* type = nullptr;
    for (auto* candidate : rig.devices.getAvailableDeviceTypes())
        if (candidate->getTypeName() == "JACK")
            type = candidate;
    ASSERT_NE(type, nullptr);
    type->scanForDevices();
    std::unique_ptr<juce::AudioIODevice> device(type->createDevice("system", "system"));
    ASSERT_NE(device, nullptr);
    rig.jack.stop();
    juce::BigInteger both;
    both.setRange(0, 2, true);
    device->open(both, both, 48000.0, 256);
    EXPECT_FALSE(device->isOpen() && device->getCurrentSampleRate() > 0) << "a dead device reads as open";
    device->start(&rig.player);
    device->close();
    device.reset();
    ASSERT_TRUE(pumpUntil([&] { return rig.waiting(); }, kBound));
    rig.devices.setCurrentAudioDeviceType("ALSA", true);
    EXPECT_EQ(rig.devices.getCurrentAudioDeviceType(), "ALSA");
}

// The program ends without the libraries' exit handlers: clients of servers
// that ended are kept to the end of the process, libjack cancels its threads
// of theirs, and one cancelled while it held glibc's locale lock leaves a
// library's exit handler (p11-kit's freelocale) waiting for good (seen).
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::fflush(nullptr);
    std::_Exit(result);
}
