// Connections to the server's pipe that hold their places without using
// them (silent, half a header, a large frame half sent): a new session opens
// however many there are, a connection that sends no whole header in time is
// closed, and one closed or refused before it sent a frame hears why. Judged
// by what arrives, never by a clock: a header limit the tests wait out is
// made short instead.
#include "CommandSocketFixture.h"

#include "IPC/FrameBudget.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace idle_connections_test
{
using namespace ipc_test;
using vlm::ipc::FrameBudget;

namespace
{
constexpr std::size_t kPlaces = VlmIPCConnection::kMaxPeers;

// Connections that each sent `bytes` and then nothing; closed at the end.
struct Holders
{
    Holders(const std::string& path, std::size_t count, const std::string& bytes)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            const int peer = vlm::ipc::connectTo(path, kPatienceMs);
            if (peer < 0 || (!bytes.empty() && !vlm::ipc::writeAll(peer, bytes.data(), bytes.size(), kPatienceMs)))
            {
                vlm::ipc::closeDescriptor(peer);
                return;
            }
            peers.push_back(peer);
        }
    }
    ~Holders()
    {
        for (int peer : peers)
            vlm::ipc::closeDescriptor(peer);
    }
    Holders(const Holders&) = delete;
    Holders& operator=(const Holders&) = delete;

    std::vector<int> peers;
};

// The error of the "Bye" that `descriptor` hears; empty when none came.
std::string farewellError(int descriptor)
{
    const auto farewell = readFrame(descriptor, kPatienceMs);
    if (!farewell || (*farewell)["Command"] != "Bye" || !(*farewell)["Error"].isString())
        return {};
    return (*farewell)["Error"].asString();
}

// A gate the receivers of a test wait behind.
struct Gate
{
    void pass()
    {
        ++waiting;
        std::unique_lock<std::mutex> scope(lock);
        opened.wait(scope, [&] { return isOpen; });
    }
    void open()
    {
        std::lock_guard<std::mutex> scope(lock);
        isOpen = true;
        opened.notify_all();
    }

    std::atomic<std::size_t> waiting{0};
    std::mutex lock;
    std::condition_variable opened;
    bool isOpen = false;
};
} // namespace

// A header limit as long as the test's patience: only giving the places of
// idle connections to newcomers lets the new session in.
TEST_F(CommandSocket, ConnectionsHoldingEveryPlaceKeepNoNewSessionOut)
{
    constexpr std::size_t kArrived = 32u * 1024u;
    const struct Case
    {
        const char* what;
        std::string bytes;
        // Bytes that frames being read hold once every holder's reader is in its body.
        std::size_t heldOnceReading;
    } cases[] = {
        {"silent", "", 0},
        {"half a header", frameHeader(100).substr(0, 4), 0},
        {"a largest frame half sent", frameHeader(VlmIPCConnection::kMaxFrameBytes) + std::string(kArrived, 'x'),
         kPlaces * kArrived},
    };
    for (const Case& held : cases)
    {
        SCOPED_TRACE(held.what);
        server.reset();
        RecordingServer patient(kPatienceMs, false, kPatienceMs);
        patient.answer = [](const vlm::IPCMessage& message) { message.Reply(message.GetRequest()); };
        ASSERT_TRUE(patient.Create(kServerPipe));
        Holders holders(patient.socketPath(), kPlaces, held.bytes);
        ASSERT_EQ(holders.peers.size(), kPlaces);
        ASSERT_TRUE(waitUntil([&] {
            return patient.connectionCount() == kPlaces && FrameBudget::shared().held() >= held.heldOnceReading;
        })) << patient.connectionCount() << " connections";

        RawClient late("client-late");
        ASSERT_TRUE(late.open(kServerPipe, "sid-late", kPatienceMs)) << "the new session was kept out";
        const auto ack = readFrame(late.session, kPatienceMs);
        ASSERT_TRUE(ack);
        EXPECT_EQ(*ack, control("sid-late", "Ack"));
        ASSERT_TRUE(sendFrame(late.session, styled(data("sid-late", "works"))));
        const auto answer = readFrame(late.session, kPatienceMs);
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, data("sid-late", "works"));

        // The place was the oldest holder's, and it hears why it goes.
        EXPECT_NE(farewellError(holders.peers.front()).find("closed to make room for a new connection"),
                  std::string::npos);
        EXPECT_TRUE(closedWithin(holders.peers.front(), kPatienceMs));
        RecordingClient library(kPatienceMs);
        EXPECT_TRUE(library.ConnectTo(kServerPipe));
    }
    server.reset();
    EXPECT_TRUE(waitUntil([] { return FrameBudget::shared().held() == 0; }));
}

TEST_F(CommandSocket, AConnectionThatSendsNoWholeHeaderInTimeIsClosedAndToldWhy)
{
    server.reset();
    constexpr int kLimitMs = 50;
    RecordingServer quick(2000, false, kLimitMs);
    ASSERT_TRUE(quick.Create(kServerPipe));
    for (const std::string& bytes : {std::string(), frameHeader(100).substr(0, 7)})
    {
        SCOPED_TRACE(bytes.size());
        Holders holder(quick.socketPath(), 1, bytes);
        ASSERT_EQ(holder.peers.size(), 1u);
        EXPECT_EQ(farewellError(holder.peers[0]), "closed: no whole frame header within 50 ms");
        EXPECT_TRUE(closedWithin(holder.peers[0], kPatienceMs));
    }
}

// Only peers whose frames the program is handling keep a newcomer out: it
// hears why. Once they are handled, their places are free again.
TEST_F(CommandSocket, ANewcomerRefusedWhileEveryPlaceIsBeingHandledHearsWhy)
{
    Gate gate;
    std::atomic<std::size_t> handled{0};
    VlmIPCConnection pipe(false, VlmIPCConnection::kMagic, [&](const juce::MemoryBlock&) {
        gate.pass();
        ++handled;
    });
    pipe.closeIdlePeers(kPatienceMs, [](const std::string& reason) {
        Json::Value farewell(Json::objectValue);
        farewell["Command"] = "Bye";
        farewell["Error"] = reason;
        return juce::String(styled(farewell));
    });
    // Its readers wait behind the gate: open it before the pipe goes.
    const struct OpenAtExit
    {
        Gate& gate;
        ~OpenAtExit() { gate.open(); }
    } openAtExit{gate};
    ASSERT_TRUE(pipe.createPipe("places-test", kPatienceMs));
    Holders busy(pipe.socketPath(), kPlaces, frame("hold"));
    ASSERT_EQ(busy.peers.size(), kPlaces);
    // One receiver runs at a time: the first waits at the gate, the rest for it.
    ASSERT_TRUE(waitUntil([&] { return pipe.peersBeingHandled() == kPlaces; })) << pipe.peersBeingHandled();
    EXPECT_EQ(gate.waiting, 1u);

    // It sends nothing: the refusal comes as it is accepted, and a write
    // racing the pipe's close would fail and drop the peer.
    Holders refused(pipe.socketPath(), 1, "");
    ASSERT_EQ(refused.peers.size(), 1u);
    EXPECT_NE(farewellError(refused.peers[0]).find("refused: the pipe holds at most 128 connections"),
              std::string::npos);
    EXPECT_TRUE(closedWithin(refused.peers[0], kPatienceMs));

    gate.open();
    ASSERT_TRUE(waitUntil([&] { return handled == kPlaces; }));
    Holders later(pipe.socketPath(), 1, frame("now"));
    EXPECT_TRUE(waitUntil([&] { return handled == kPlaces + 1; })) << "a handled peer kept its place";
}

// The library's client hears a refusal on the connection it asked on and
// stops waiting for an "Ack" at once.
TEST_F(CommandSocket, TheLibraryClientHearsARefusalAndStopsWaiting)
{
    server.reset();
    const auto path = vlm::ipc::socketPathFor(kServerPipe);
    ASSERT_TRUE(path);
    const int listener = vlm::ipc::listenAt(*path);
    ASSERT_GE(listener, 0);
    std::thread refuser([listener] {
        const int peer = vlm::ipc::acceptFrom(listener);
        Json::Value bye(Json::objectValue);
        bye["Command"] = "Bye";
        bye["Error"] = "refused: test";
        sendFrame(peer, styled(bye));
        vlm::ipc::closeDescriptor(peer);
    });
    RecordingClient client(kPatienceMs);
    EXPECT_FALSE(client.ConnectTo(kServerPipe));
    EXPECT_TRUE(logsSoon("the server refused the session: refused: test"));
    refuser.join();
    vlm::ipc::closeDescriptor(listener);
    ::unlink(path->c_str());
}
} // namespace idle_connections_test
