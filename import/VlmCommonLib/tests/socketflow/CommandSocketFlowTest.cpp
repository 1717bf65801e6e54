// The command socket with peers that send much, read slowly or never:
// what one client sends waits for its turn on the message thread, the
// frames being read never hold more memory than the frame budget, and large
// frames that arrive slowly hold no other session up. Also run
// under ThreadSanitizer (the library's thread-sanitizer program).
#include "CommandSocketFixture.h"

#include "IPC/FrameBudget.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <set>

namespace command_socket_flow_test
{
using namespace ipc_test;
using vlm::ipc::FrameBudget;

namespace
{
constexpr std::size_t kBound = VlmIPCConnection::kMaxWaitingFrames;

// A server answering on the message thread (the test's), keeping the order
// in which its requests ran there.
struct TurnsServer
{
    TurnsServer()
    {
        server.answer = [this](const vlm::IPCMessage& message) {
            ran.push_back(message.GetRequest());
            mostWaiting = std::max(mostWaiting, server.waitingRequests());
            message.Reply(message.GetRequest());
        };
    }
    std::size_t ranCount(const std::string& text) const
    {
        return static_cast<std::size_t>(std::count(ran.begin(), ran.end(), text));
    }

    RecordingServer server{2000, true};
    std::vector<std::string> ran;
    std::size_t mostWaiting = 0;
};

// Sends `count` requests "<prefix><i>" at once, reading nothing.
bool pipeline(RawClient& client, const std::string& sid, const std::string& prefix, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += frame(styled(data(sid, prefix + std::to_string(i))));
    return vlm::ipc::writeAll(client.session, bytes.data(), bytes.size(), kPatienceMs);
}

// Reads `count` answers and checks they echo "<prefix><i>" in order.
::testing::AssertionResult answersInOrder(RawClient& client, const std::string& sid, const std::string& prefix,
                                          int count)
{
    for (int i = 0; i < count; ++i)
    {
        const auto answer = readFrame(client.session, kPatienceMs);
        if (!answer || *answer != data(sid, prefix + std::to_string(i)))
            return ::testing::AssertionFailure()
                   << sid << ": answer " << i << " is " << (answer ? answer->toStyledString() : "missing");
    }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST_F(CommandSocket, ASessionIsNotReadPastItsBoundUntilItsRequestsHaveRun)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    server.reset();
    TurnsServer turns;
    ASSERT_TRUE(turns.server.Create(kServerPipe));
    RawClient client("client-a");
    ASSERT_TRUE(joined(client, "sid-a"));

    // Far more than the bound, small enough for the socket to hold them all.
    constexpr int kRequests = 100;
    ASSERT_TRUE(pipeline(client, "sid-a", "r", kRequests));
    // Nothing runs until the test pumps: the reader stops at the bound (or,
    // were there none, would read everything).
    ASSERT_TRUE(
        waitUntil([&] { return turns.server.waitingRequests() == kBound || unreadBytes(client.session) == 0; }));
    EXPECT_EQ(turns.server.waitingRequests(), kBound);
    EXPECT_GT(unreadBytes(client.session), 0) << "the rest waits in the client's socket";
    // The waiting frames keep their bytes in the frame budget.
    std::size_t waitingBytes = 0;
    for (std::size_t i = 0; i < kBound; ++i)
        waitingBytes += styled(data("sid-a", "r" + std::to_string(i))).size();
    EXPECT_EQ(FrameBudget::shared().held(), waitingBytes);

    // As they run, the rest is read; never more than the bound waits, every
    // answer arrives in order, and the frames give their bytes back.
    ASSERT_TRUE(pumpUntil([&] { return turns.ran.size() == kRequests; }));
    EXPECT_LE(turns.mostWaiting, kBound);
    EXPECT_TRUE(answersInOrder(client, "sid-a", "r", kRequests));
    EXPECT_TRUE(waitUntil([] { return FrameBudget::shared().held() == 0; }));
}

TEST_F(CommandSocket, SessionsAndOtherMessagesTakeTurnsOnTheMessageThread)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    server.reset();
    TurnsServer turns;
    ASSERT_TRUE(turns.server.Create(kServerPipe));
    const std::vector<std::string> names{"a", "b", "c", "d"};
    std::vector<std::unique_ptr<RawClient>> clients;
    for (const std::string& name : names)
    {
        clients.push_back(std::make_unique<RawClient>("client-" + name));
        ASSERT_TRUE(joined(*clients.back(), "sid-" + name));
    }
    constexpr int kEach = 40;
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_TRUE(pipeline(*clients[i], "sid-" + names[i], names[i], kEach));
    // Every session has as many requests waiting as it may (or, without a
    // bound, every request was read).
    ASSERT_TRUE(waitUntil([&] {
        if (turns.server.waitingRequests() == names.size() * kBound)
            return true;
        return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return unreadBytes(c->session) == 0; });
    }));

    // Something else posted to the message thread now (a page command, say)
    // waits for at most one request.
    juce::MessageManager::callAsync([&turns] { turns.ran.push_back("page"); });
    ASSERT_TRUE(pumpUntil([&] { return turns.ranCount("page") == 1; }));
    const auto page = std::find(turns.ran.begin(), turns.ran.end(), "page");
    EXPECT_LE(page - turns.ran.begin(), 1) << ::testing::PrintToString(turns.ran);

    ASSERT_TRUE(pumpUntil([&] { return turns.ran.size() == names.size() * kEach + 1; }));
    turns.ran.erase(std::remove(turns.ran.begin(), turns.ran.end(), "page"), turns.ran.end());
    // The sessions take turns: each of the first rounds serves every session once.
    for (std::size_t round = 0; round < 4; ++round)
    {
        std::set<char> served;
        for (std::size_t i = 0; i < names.size(); ++i)
            served.insert(turns.ran[round * names.size() + i].front());
        EXPECT_EQ(served.size(), names.size()) << "round " << round << ": " << ::testing::PrintToString(turns.ran);
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(answersInOrder(*clients[i], "sid-" + names[i], names[i], kEach));
}

// Peers that send the largest frames whole to a receiver that holds them:
// the frames hold what arrived, and together no more than the budget.
TEST_F(CommandSocket, FramesBeingReadHoldNoMoreThanTheFrameBudget)
{
    FrameBudget& budget = FrameBudget::shared();
    ASSERT_EQ(budget.held(), 0u) << "an earlier test left frames held";
    std::mutex gateLock;
    std::condition_variable gateOpened;
    bool open = false;
    std::atomic<int> holding{0};
    VlmIPCConnection pipe(false, VlmIPCConnection::kMagic, [&](const juce::MemoryBlock&) {
        ++holding;
        std::unique_lock<std::mutex> scope(gateLock);
        gateOpened.wait(scope, [&] { return open; });
    });
    const auto openGate = [&] {
        std::lock_guard<std::mutex> scope(gateLock);
        open = true;
        gateOpened.notify_all();
    };
    ASSERT_TRUE(pipe.createPipe("budget-test", kPatienceMs));
    constexpr std::size_t kLargest = VlmIPCConnection::kMaxFrameBytes;
    // One frame more than the pool holds.
    const std::size_t fitting = FrameBudget::kPoolBytes / kLargest;
    const std::string whole = frameHeader(kLargest) + std::string(kLargest, 'x');
    std::vector<int> peers;
    std::vector<std::future<bool>> sent;
    for (std::size_t i = 0; i <= fitting; ++i)
    {
        peers.push_back(vlm::ipc::connectTo(pipe.socketPath(), 2000));
        ASSERT_GE(peers.back(), 0);
        sent.push_back(std::async(std::launch::async, [&whole, peer = peers.back()] {
            return vlm::ipc::writeAll(peer, whole.data(), whole.size(), kPatienceMs);
        }));
    }
    const struct OpenAtExit
    {
        std::function<void()> open;
        ~OpenAtExit() { open(); }
    } openAtExit{openGate};
    // Each frame is whole and held by its receiver, or its reader waits for
    // room with what it has (its peer's bytes in its socket).
    const std::size_t bound = FrameBudget::kPoolBytes + peers.size() * FrameBudget::kShareBytes;
    const bool settled =
        waitUntil([&] { return (holding > 0 && holding + budget.waiting() == peers.size()) || budget.held() > bound; });
    EXPECT_TRUE(settled) << holding << " held, " << budget.waiting() << " waiting";
    EXPECT_LE(budget.held(), bound);
    EXPECT_LT(holding, static_cast<int>(peers.size())) << "every frame was read whole";

    // Once the receivers let go, the last frame is read too; when all have
    // gone, nothing is held.
    openGate();
    for (auto& sending : sent)
        EXPECT_TRUE(sending.get());
    EXPECT_TRUE(waitUntil([&] { return holding == static_cast<int>(peers.size()); }));
    for (int peer : peers)
        vlm::ipc::closeDescriptor(peer);
    EXPECT_TRUE(waitUntil([&] { return budget.held() == 0; }));
}

// Judged by order, not by a clock: sessions that send the header of a large
// frame and only part of its body (and are given the test's patience to send
// the rest) must not hold up another session's request: its answer arrives
// while every large frame is still unfinished and its session open. A budget
// taken by declared lengths holds the request until a large frame's time
// runs out.
TEST_F(CommandSocket, TricklingLargeFramesHoldUpNoOtherSession)
{
    server.reset();
    RecordingServer patient(kPatienceMs, false);
    ASSERT_TRUE(patient.Create(kServerPipe));
    patient.answer = [](const vlm::IPCMessage& message) {
        message.Reply(message.GetRequest().size() > 1024 ? "large" : message.GetRequest());
    };
    // More large frames than the budget held by their declared lengths.
    constexpr std::size_t kTricklers = 4;
    constexpr std::size_t kStart = 1024u * 1024u;
    std::vector<std::unique_ptr<RawClient>> tricklers;
    std::vector<std::string> frames;
    for (std::size_t i = 0; i < kTricklers; ++i)
    {
        const std::string sid = "sid-trickle-" + std::to_string(i);
        tricklers.push_back(std::make_unique<RawClient>("client-trickle-" + std::to_string(i)));
        ASSERT_TRUE(joined(*tricklers.back(), sid));
        // Each exactly the largest frame.
        const std::size_t around = styled(data(sid, "")).size();
        frames.push_back(frame(styled(data(sid, std::string(VlmIPCConnection::kMaxFrameBytes - around, 'x')))));
        ASSERT_EQ(frames.back().size(), 8 + VlmIPCConnection::kMaxFrameBytes);
    }
    RawClient other("client-other");
    ASSERT_TRUE(joined(other, "sid-other"));
    std::vector<std::future<bool>> starts;
    for (std::size_t i = 0; i < kTricklers; ++i)
        starts.push_back(std::async(std::launch::async, [&frames, i, peer = tricklers[i]->session] {
            return vlm::ipc::writeAll(peer, frames[i].data(), kStart, kPatienceMs);
        }));
    // Every start is read, or a reader waits for room.
    ASSERT_TRUE(waitUntil([&] {
        return FrameBudget::shared().waiting() > 0
               || std::all_of(starts.begin(), starts.end(), [](const std::future<bool>& start) {
                      return start.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                  });
    }));

    ASSERT_TRUE(sendFrame(other.session, styled(data("sid-other", "small"))));
    const auto answer = readFrame(other.session, kPatienceMs);
    ASSERT_TRUE(answer) << "no answer while large frames were being read";
    EXPECT_EQ(*answer, data("sid-other", "small"));
    // The answer goes out before the request is kept.
    ASSERT_TRUE(patient.waitForRequests(1));
    EXPECT_EQ(patient.received(), std::vector<std::string>{"small"}) << "a large frame had finished";
    EXPECT_EQ(patient.sessionCount(), kTricklers + 1) << "a large frame's session was cut";
    // Each holds about what arrived of it (a step being read at most), not its declared length.
    EXPECT_LT(FrameBudget::shared().held(), kTricklers * 2 * kStart);

    // The rest of every large frame arrives and is taken.
    for (std::size_t i = 0; i < kTricklers; ++i)
    {
        ASSERT_TRUE(starts[i].get());
        ASSERT_TRUE(vlm::ipc::writeAll(tricklers[i]->session, frames[i].data() + kStart, frames[i].size() - kStart,
                                       kPatienceMs));
    }
    ASSERT_TRUE(patient.waitForRequests(kTricklers + 1));
    for (std::size_t i = 0; i < kTricklers; ++i)
    {
        const auto large = readFrame(tricklers[i]->session, kPatienceMs);
        ASSERT_TRUE(large);
        EXPECT_EQ(*large, data("sid-trickle-" + std::to_string(i), "large"));
    }
    EXPECT_TRUE(waitUntil([] { return FrameBudget::shared().held() == 0; }));
}

// Judged by order, not by a clock: the other client must have its answer
// while the stalled client, which reads nothing until then, still has its
// session and every answer pending. A server that waited for the stalled
// peer (a write on the message thread, one writer for every session) could
// answer the other only after that peer reads, which it does only afterwards,
// or after giving it up (its writes wait as long as the test's patience),
// which cuts its answers. The patience is only how long an answer that a
// sound server sends at once may take on a busy machine.
TEST_F(CommandSocket, AClientThatNeverReadsHoldsUpNoOtherAnswer)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    server.reset();
    // Answers on the message thread, as the application's; a write waits for
    // a peer that does not read as long as the test waits for anything.
    RecordingServer slowToGiveUp(kPatienceMs, true);
    ASSERT_TRUE(slowToGiveUp.Create(kServerPipe));
    const std::string big(512u * 1024u, 'x');
    slowToGiveUp.answer = [&big](const vlm::IPCMessage& message) {
        message.Reply(message.GetRequest() == "big" ? big : "small answer");
    };
    RawClient stalled("client-stalled");
    RawClient other("client-other");
    ASSERT_TRUE(joined(stalled, "sid-stalled"));
    ASSERT_TRUE(joined(other, "sid-other"));

    // Far more answers than its socket holds, and no read yet.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(sendFrame(stalled.session, styled(data("sid-stalled", "big"))));
    ASSERT_TRUE(pumpUntil([&] { return slowToGiveUp.received().size() == 4; }));
    ASSERT_TRUE(sendFrame(other.session, styled(data("sid-other", "small"))));
    auto answer = std::async(std::launch::async, [&] { return readFrame(other.session, kPatienceMs); });
    ASSERT_TRUE(pumpUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const auto small = answer.get();
    ASSERT_TRUE(small);
    EXPECT_EQ(*small, data("sid-other", "small answer"));

    EXPECT_EQ(slowToGiveUp.sessionCount(), 2u) << "the stalled session is still open";
    for (int i = 0; i < 4; ++i)
    {
        const auto whole = readFrame(stalled.session, kPatienceMs);
        ASSERT_TRUE(whole) << "answer " << i << " of the stalled client was cut";
        EXPECT_EQ(*whole, data("sid-stalled", big));
    }
}

TEST_F(CommandSocket, APeerThatLeavesTooMuchUnreadIsClosed)
{
    VlmIPCConnection pipe(false, VlmIPCConnection::kMagic, [](const juce::MemoryBlock&) {});
    ASSERT_TRUE(pipe.createPipe("unread-test", 60000));
    const int peer = vlm::ipc::connectTo(pipe.socketPath(), 2000);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(waitUntil([&] { return pipe.SendMessage("first"); }));
    const juce::String big = juce::String::repeatedString("x", 1024 * 1024);
    std::size_t queued = 0;
    while (queued <= VlmIPCConnection::kMaxQueuedBytes / (1024u * 1024u) + 1 && pipe.SendMessage(big))
        ++queued;
    EXPECT_LE(queued, VlmIPCConnection::kMaxQueuedBytes / (1024u * 1024u)) << "the queue was never bounded";
    EXPECT_FALSE(pipe.SendMessage("after")) << "a closed peer takes no more";
    // What the socket took arrives, then the end.
    bool ended = false;
    std::vector<char> bytes(64 * 1024);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ended && std::chrono::steady_clock::now() < end)
    {
        pollfd entry{peer, POLLIN, 0};
        if (::poll(&entry, 1, 100) <= 0)
            continue;
        const ssize_t got = ::recv(peer, bytes.data(), bytes.size(), MSG_DONTWAIT);
        ended = got == 0 || (got < 0 && errno == ECONNRESET);
    }
    EXPECT_TRUE(ended);
    vlm::ipc::closeDescriptor(peer);
}

TEST_F(CommandSocket, ASessionPastTheCapIsRefusedWithAByeThatSaysWhy)
{
    std::vector<std::unique_ptr<RawClient>> clients;
    for (std::size_t i = 0; i < vlm::VlmIPCPipeServer::kMaxSessions; ++i)
    {
        clients.push_back(std::make_unique<RawClient>("client-" + std::to_string(i)));
        ASSERT_TRUE(joined(*clients.back(), "sid-" + std::to_string(i)));
    }
    RawClient late("client-late");
    ASSERT_TRUE(late.open(kServerPipe, "sid-late"));
    const auto refusal = readFrame(late.session);
    ASSERT_TRUE(refusal);
    EXPECT_EQ((*refusal)["Command"], "Bye");
    EXPECT_EQ((*refusal)["SID"], "sid-late");
    EXPECT_NE((*refusal)["Error"].asString().find("too many sessions"), std::string::npos) << refusal->toStyledString();
    EXPECT_TRUE(closedWithin(late.session, 3000));
    EXPECT_EQ(server->sessionCount(), vlm::VlmIPCPipeServer::kMaxSessions);
    RecordingClient library;
    EXPECT_FALSE(library.ConnectTo(kServerPipe));

    // A session that ends makes room.
    ASSERT_TRUE(RawClient::tell(kServerPipe, control("sid-0", "Bye")));
    ASSERT_TRUE(waitUntil([&] { return server->sessionCount() < vlm::VlmIPCPipeServer::kMaxSessions; }));
    EXPECT_TRUE(joined(late, "sid-late"));
}

} // namespace command_socket_flow_test
