// The JACK devices against a stand-in for libjack whose calls can be held:
// a call that never returns keeps neither the caller (the message thread)
// nor the next call waiting, a server is joined only once it has run for
// the settle time, and a reopening (a trial device, then the manager's)
// opens one client.
#include "MessagePump.h"

#include "App/BoundedCallThread.h"
#include "App/GuardedJackDevices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <type_traits>

namespace
{
using namespace std::chrono_literals;

// Only a fault reaches it, however loaded the machine.
constexpr auto kBound = 20s;

// A JACK server with one device, "system", of two outputs and two inputs,
// running at 48 kHz. Each call can be held until let go.
class FakeJack final : public JackLibrary
{
public:
    enum Call
    {
        openCall,
        closeCall,
        activateCall,
        callKinds,
    };

    ~FakeJack() override { letGo(); }

    // `call` waits from now until `letGo`.
    void hold(Call call)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        held.insert(call);
    }
    void letGo()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        held.clear();
        wake.notify_all();
    }
    int count(Call call) const { return counts[call].load(); }
    // Calls that are waiting in `hold` now.
    int waiting() const { return holding.load(); }
    // The server's age as its frame counter tells it.
    std::atomic<jack_nframes_t> frames{48000 * 60};
    std::atomic<bool> running{true};
    // The shutdown callback of the last client opened.
    void endServer()
    {
        running = false;
        if (shutdown != nullptr)
            shutdown(shutdownArgument);
    }

    bool loaded() const override { return true; }
    jack_client_t* open(const char*) override
    {
        arrive(openCall);
        return running ? reinterpret_cast<jack_client_t*>(&clientToken) : nullptr;
    }
    int close(jack_client_t*) override
    {
        arrive(closeCall);
        return 0;
    }
    void onShutdown(jack_client_t*, JackShutdownCallback callback, void* argument) override
    {
        shutdown = callback;
        shutdownArgument = argument;
    }
    int activate(jack_client_t*) override
    {
        arrive(activateCall);
        return running ? 0 : -1;
    }
    jack_nframes_t sampleRate(jack_client_t*) override { return 48000; }
    jack_nframes_t bufferSize(jack_client_t*) override { return 256; }
    jack_nframes_t frameTime(jack_client_t*) override { return frames.load(); }
    int setProcess(jack_client_t*, JackProcessCallback, void*) override { return 0; }
    int setXrun(jack_client_t*, JackXRunCallback, void*) override { return 0; }
    jack_port_t* portRegister(jack_client_t*, const char*, const char*, unsigned long) override
    {
        return reinterpret_cast<jack_port_t*>(&portToken);
    }
    void* portBuffer(jack_port_t*, jack_nframes_t) override { return buffer; }
    const char* portName(const jack_port_t*) override { return "JUCEJack:port"; }
    const char** getPorts(jack_client_t*, const char*, unsigned long flags) override
    {
        const bool outputs = (flags & JackPortIsOutput) != 0;
        auto** names = static_cast<const char**>(std::calloc(3, sizeof(char*)));
        names[0] = outputs ? "system:capture_1" : "system:playback_1";
        names[1] = outputs ? "system:capture_2" : "system:playback_2";
        return names;
    }
    int connect(jack_client_t*, const char*, const char*) override { return 0; }
    void freeMemory(void* memory) override { std::free(memory); }

private:
    void arrive(Call call)
    {
        ++counts[call];
        std::unique_lock<std::mutex> lock(mutex);
        ++holding;
        wake.wait(lock, [&] { return held.count(call) == 0; });
        --holding;
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::set<Call> held;
    std::atomic<int> counts[callKinds] = {};
    std::atomic<int> holding{0};
    JackShutdownCallback shutdown = nullptr;
    void* shutdownArgument = nullptr;
    int clientToken = 0;
    int portToken = 0;
    float buffer[4096] = {};
};

juce::BigInteger both()
{
    juce::BigInteger channels;
    channels.setRange(0, 2, true);
    return channels;
}

// Runs `work` on the message thread's behalf, on a thread of the test, so
// that a call that hangs (the fault) fails the test within the bound
// instead of hanging it. The answer, or nothing when it hung.
template <class Work>
std::optional<std::invoke_result_t<Work>> withinBound(Work work, FakeJack& jack)
{
    auto answer = std::async(std::launch::async, std::move(work));
    if (answer.wait_for(kBound) == std::future_status::ready)
        return answer.get();
    jack.letGo();
    answer.wait();
    return std::nullopt;
}

struct GuardedJack : ::testing::Test
{
    void TearDown() override
    {
        jack.letGo();
        // The threads given up end with their calls: none is left behind.
        EXPECT_TRUE(pumpUntil([] { return BoundedCallThread::stuckThreads() == 0; }, kBound));
    }

    GuardedJackDeviceType::Timing timing(int callMs)
    {
        GuardedJackDeviceType::Timing t;
        t.callMs = callMs;
        t.settleMs = 2000;
        t.trustedServerMs = 10000;
        t.spareMs = 60000;
        return t;
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    FakeJack jack;
};

// Each kind of call, held: the caller goes on with the device counted as
// lost, and the next call, on a new thread, is answered.
TEST_F(GuardedJack, AHeldCallLeavesTheCallerFreeAndTheNextCallIsAnswered)
{
    struct Case
    {
        const char* what;
        FakeJack::Call held;
    };
    for (const Case& held : {Case{"opening", FakeJack::openCall}, Case{"joining", FakeJack::activateCall}})
    {
        SCOPED_TRACE(held.what);
        GuardedJackDeviceType type(jack, timing(200));
        jack.hold(held.held);
        const auto error = withinBound(
            [&] {
                std::unique_ptr<juce::AudioIODevice> device(type.createDevice("system", "system"));
                if (device == nullptr)
                    return juce::String("no device");
                juce::String why = device->getLastError();
                if (why.isEmpty())
                    why = device->open(both(), both(), 48000, 256);
                return device->isOpen() ? juce::String("open") : why;
            },
            jack);
        ASSERT_TRUE(error.has_value()) << "the caller waited for libjack";
        EXPECT_EQ(*error, GuardedJackDeviceType::kNoAnswer);
        EXPECT_EQ(jack.waiting(), 1);
        EXPECT_EQ(BoundedCallThread::stuckThreads(), 1);

        // While it is held, libjack is not called again: the next device is
        // refused at once.
        const int opensWhileHeld = jack.count(FakeJack::openCall);
        std::unique_ptr<juce::AudioIODevice> refused(type.createDevice("system", "system"));
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->getLastError(), GuardedJackDeviceType::kNoAnswer);
        EXPECT_EQ(jack.count(FakeJack::openCall), opensWhileHeld);

        // Let go, the held call ends on its own thread; the next calls are
        // answered on a new one.
        jack.letGo();
        ASSERT_TRUE(pumpUntil([] { return BoundedCallThread::stuckThreads() == 0; }, kBound));
        const auto next = withinBound(
            [&] {
                std::unique_ptr<juce::AudioIODevice> device(type.createDevice("system", "system"));
                return device != nullptr && device->open(both(), both(), 48000, 256).isEmpty() && device->isOpen();
            },
            jack);
        ASSERT_TRUE(next.has_value());
        EXPECT_TRUE(*next);
        EXPECT_TRUE(pumpUntil([] { return BoundedCallThread::stuckThreads() == 0; }, kBound));
    }
}

// A join that answers after its device gave up waiting: the client leaves
// the graph instead of staying there, joined and silent.
TEST_F(GuardedJack, AJoinThatAnswersLateLeavesTheGraph)
{
    GuardedJackDeviceType type(jack, timing(200));
    std::unique_ptr<juce::AudioIODevice> device(type.createDevice("system", "system"));
    ASSERT_NE(device, nullptr);
    jack.hold(FakeJack::activateCall);
    const auto error = withinBound([&] { return device->open(both(), both(), 48000, 256); }, jack);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, GuardedJackDeviceType::kNoAnswer);
    EXPECT_EQ(jack.count(FakeJack::closeCall), 0);
    jack.letGo();
    EXPECT_TRUE(pumpUntil([&] { return jack.count(FakeJack::closeCall) == 1; }, kBound));
    device.reset();
    EXPECT_TRUE(pumpUntil([] { return BoundedCallThread::stuckThreads() == 0; }, kBound));
    EXPECT_EQ(jack.count(FakeJack::closeCall), 1) << "a client closed twice";
}

// Another client of the process heard its server end: libjack's next
// opening may free the device's client before its own shutdown callback
// comes, so the device reads as ended and its client is never touched again.
TEST_F(GuardedJack, AServerEndHeardByAnotherClientEndsTheDevices)
{
    GuardedJackDeviceType type(jack, timing(10000));
    std::unique_ptr<juce::AudioIODevice> device(type.createDevice("system", "system"));
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->open(both(), both(), 48000, 256), "");
    GuardedJackDeviceType::serverEndHeardElsewhere();
    EXPECT_FALSE(device->isOpen());
    EXPECT_EQ(device->getCurrentSampleRate(), 0.0);
    EXPECT_EQ(device->open(both(), both(), 48000, 256), GuardedJackDeviceType::kEnded);
    const int joins = jack.count(FakeJack::activateCall);
    device.reset();
    EXPECT_EQ(jack.count(FakeJack::closeCall), 0);
    EXPECT_EQ(jack.count(FakeJack::activateCall), joins);

    // A client opened afterwards plays.
    std::unique_ptr<juce::AudioIODevice> next(type.createDevice("system", "system"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->open(both(), both(), 48000, 256), "");
    EXPECT_TRUE(next->isOpen());
}

// A client whose server never lets it close, and a listing client that never
// opens: the device goes, the scan ends, and the type goes too.
TEST_F(GuardedJack, AHeldCloseOrScanNeverHoldsTheCaller)
{
    const auto finished = withinBound(
        [&] {
            GuardedJackDeviceType type(jack, timing(200));
            {
                std::unique_ptr<juce::AudioIODevice> device(type.createDevice("system", "system"));
                if (device == nullptr || !device->open(both(), both(), 48000, 256).isEmpty())
                    return false;
                jack.hold(FakeJack::closeCall);
            }
            jack.hold(FakeJack::openCall);
            type.scanForDevices();
            return true;
        },
        jack);
    ASSERT_TRUE(finished.has_value()) << "the caller waited for libjack";
    EXPECT_TRUE(*finished);
    EXPECT_GE(jack.waiting(), 1);
}

// At start a young server is joined at once. Once a server ended, a client
// of a young one joins only after it has been open for the settle time (the
// trial devices the watch makes once a second take it over meanwhile). A
// trial device and the device made after it share that one client. A server
// that had run long before it is joined at once.
TEST_F(GuardedJack, AYoungServerIsJoinedOnceItSettledWithOneClient)
{
    auto settling = timing(10000);
    settling.settleMs = 300;
    GuardedJackDeviceType type(jack, settling);
    jack.frames = 0;
    {
        std::unique_ptr<juce::AudioIODevice> first(type.createDevice("system", "system"));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->open(both(), both(), 48000, 256), "");
        jack.endServer();
        EXPECT_FALSE(first->isOpen());
    }
    jack.running = true;
    const int opensBefore = jack.count(FakeJack::openCall);
    const int joinsBefore = jack.count(FakeJack::activateCall);
    int refused = 0;
    ASSERT_TRUE(pumpUntil([&] {
        std::unique_ptr<juce::AudioIODevice> trial(type.createDevice("system", "system"));
        if (trial == nullptr)
            return false;
        const juce::String error = trial->open(both(), both(), 48000, 256);
        if (error.isNotEmpty())
        {
            EXPECT_EQ(error, GuardedJackDeviceType::kJustStarted);
            EXPECT_FALSE(trial->isOpen());
            ++refused;
            return false;
        }
        trial->close();
        return true;
    }));
    EXPECT_GE(refused, 1);
    std::unique_ptr<juce::AudioIODevice> device(type.createDevice("system", "system"));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->open(both(), both(), 48000, 256), "");
    EXPECT_TRUE(device->isOpen());
    EXPECT_EQ(device->getCurrentSampleRate(), 48000.0);
    EXPECT_EQ(jack.count(FakeJack::openCall), opensBefore + 1);
    EXPECT_EQ(jack.count(FakeJack::activateCall), joinsBefore + 1);
    EXPECT_EQ(jack.count(FakeJack::closeCall), 0);

    GuardedJackDeviceType later(jack, settling);
    jack.frames = 48000 * 60;
    std::unique_ptr<juce::AudioIODevice> atOnce(later.createDevice("system", "system"));
    ASSERT_NE(atOnce, nullptr);
    EXPECT_EQ(atOnce->open(both(), both(), 48000, 256), "");
}

// The server ends while its young client waits to join: the client is never
// joined nor closed, and reads as ended.
TEST_F(GuardedJack, AServerThatEndsBeforeItSettledIsNeverJoinedNorClosed)
{
    {
        GuardedJackDeviceType type(jack, timing(10000));
        jack.frames = 0;
        {
            // A server that ended before: the next is young.
            std::unique_ptr<juce::AudioIODevice> earlier(type.createDevice("system", "system"));
            ASSERT_NE(earlier, nullptr);
            jack.endServer();
        }
        jack.running = true;
        std::unique_ptr<juce::AudioIODevice> device(type.createDevice("system", "system"));
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->open(both(), both(), 48000, 256), GuardedJackDeviceType::kJustStarted);
        jack.endServer();
        jack.frames = 48000 * 3;
        EXPECT_EQ(device->open(both(), both(), 48000, 256), GuardedJackDeviceType::kEnded);
        EXPECT_EQ(device->getCurrentSampleRate(), 0.0);
    }
    EXPECT_EQ(jack.count(FakeJack::activateCall), 0);
    EXPECT_EQ(jack.count(FakeJack::closeCall), 0);
}
} // namespace
