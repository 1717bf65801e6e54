#include "MessagePump.h"
#include "Webview/BridgeServer.h"
#include "WebviewShared/Frames.h"
#include "WebviewShared/HostProtocol.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace bridge_server_test
{
using namespace vlm::webview;
using namespace std::chrono_literals;

using Call = std::shared_future<std::optional<Frame>>;

// One connection to the bridge: the page's (given the key, which it proves
// first) or a stranger's.
class PageEnd
{
public:
    explicit PageEnd(const std::string& name, const std::optional<std::string>& key = std::nullopt)
        : fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address),
                              static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size()))
                    == 0;
        if (connected && key)
            connected = writeFrame(fd, kind::hello, *key);
    }
    ~PageEnd()
    {
        ::shutdown(fd, SHUT_RDWR); // a call still waiting for its answer ends
        calls.clear();
        ::close(fd);
    }

    bool sendBytes(const std::string& bytes) const
    {
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // True once the bridge has closed this connection (what it sent before
    // is read and dropped).
    bool closedWithin(std::chrono::milliseconds limit) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        char bytes[4096];
        while (std::chrono::steady_clock::now() < end)
        {
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, 10) <= 0)
                continue;
            const ssize_t got = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno == ECONNRESET))
                return true;
        }
        return false;
    }

    // True while the bridge keeps this connection open (it sends a stranger
    // nothing, so there is nothing to read).
    bool open() const
    {
        char byte = 0;
        const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }

    // Sends a command on another thread, as the page process does, and
    // answers its reply frame there (nothing once this end is gone).
    Call call(const std::string& command, const std::string& params)
    {
        calls.push_back(std::async(std::launch::async, [this, command, params] {
                            writeFrame(fd, kind::command, commandText(command, params));
                            return readFrame(fd);
                        }).share());
        return calls.back();
    }

    // A call that had no answer in time fails the test: its read ends here
    // rather than hang it.
    std::optional<Frame> answerOf(const Call& call)
    {
        const bool answered = pumpUntil([&] { return call.wait_for(0s) == std::future_status::ready; }, 20s);
        EXPECT_TRUE(answered) << "no answer within 20 s";
        if (!answered)
            ::shutdown(fd, SHUT_RDWR);
        return call.get();
    }
    // Calls `command` and pumps the message thread until its answer came.
    std::optional<Frame> ask(const std::string& command, const std::string& params = "")
    {
        return answerOf(call(command, params));
    }

    int fd;
    bool connected = false;

private:
    std::vector<Call> calls;
};

struct BridgeServerTest : ::testing::Test
{
    const juce::ScopedJuceInitialiser_GUI gui;
    std::vector<std::pair<std::string, std::string>> received;
    std::vector<std::string> logged;
    BridgeServer server{[this](const std::string& command, const std::string& params) -> std::optional<std::string> {
                            received.emplace_back(command, params);
                            if (command == "Test.none")
                                return std::nullopt;
                            if (command == "Test.tooLong")
                                return std::string(kMaxFrameBytes, 'x');
                            return "answer of " + command + "\n";
                        },
                        [this](const std::string& text) { logged.push_back(text); }};
};

TEST_F(BridgeServerTest, CommandsRunOnTheMessageThreadAndAnswerTheWaitingPage)
{
    ASSERT_TRUE(server.listening());
    PageEnd page(server.name(), server.key());
    ASSERT_TRUE(page.connected);

    struct Case
    {
        std::string command, params;
        char kind;
        std::string text;
    };
    const Case cases[] = {
        {"Native.Is64bitCpuArch", "", kind::answer, "answer of Native.Is64bitCpuArch\n"},
        {"Amp.load", R"({"id":"a b"})", kind::answer, "answer of Amp.load\n"},
        {"Test.none", "{}", kind::undefined, ""},
        {"Test.tooLong", "{}", kind::undefined, ""}, // more than one frame holds
    };
    for (const Case& c : cases)
    {
        const std::optional<Frame> reply = page.ask(c.command, c.params);
        ASSERT_TRUE(reply.has_value()) << c.command;
        EXPECT_EQ(reply->kind, c.kind) << c.command;
        EXPECT_EQ(reply->text, c.text) << c.command;
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back(), std::make_pair(c.command, c.params));
    }
    EXPECT_EQ(received.size(), std::size(cases));
}

TEST_F(BridgeServerTest, TheLogTakesThePagesTextAsItIs)
{
    PageEnd page(server.name(), server.key());
    ASSERT_TRUE(writeFrame(page.fd, kind::log, "50% done %s"));
    page.ask("Test.after"); // served after the log, on the same connection
    EXPECT_EQ(logged, std::vector<std::string>{"50% done %s"});
}

TEST_F(BridgeServerTest, ClosingAnswersAWaitingCallUndefinedAndFreesTheName)
{
    PageEnd page(server.name(), server.key());
    // The message thread is not run, so the call waits.
    const Call call = page.call("Amp.slow", "{}");
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!server.hasWaitingCall() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(server.hasWaitingCall());
    server.close();
    ASSERT_EQ(call.wait_for(20s), std::future_status::ready);
    const std::optional<Frame> reply = call.get();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->kind, kind::undefined);
    // The posted command never runs once the bridge is closed: its message
    // has been handled once no call waits.
    ASSERT_TRUE(pumpUntil([&] { return !server.hasWaitingCall(); }, 20s));
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(PageEnd(server.name(), server.key()).connected);
}
// Resident memory of this process, in bytes.
std::size_t residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoul(line.substr(6)) * 1024u;
    return 0;
}

std::string lengthWord(std::uint32_t length)
{
    std::string word(sizeof length, '\0');
    std::memcpy(word.data(), &length, sizeof length);
    return word;
}

TEST_F(BridgeServerTest, StalledPeersHoldUpNoOtherAndTakeOnlyTheBytesTheySent)
{
    const std::size_t before = residentBytes();
    // Half a length word, then nothing.
    PageEnd halfWord(server.name());
    ASSERT_TRUE(halfWord.sendBytes(lengthWord(9).substr(0, 2)));
    // The page's own connection claiming the largest frame, then nothing.
    PageEnd claimsTheMost(server.name(), server.key());
    ASSERT_TRUE(claimsTheMost.sendBytes(lengthWord(static_cast<std::uint32_t>(kMaxFrameBytes))));
    // A page that asks for a large answer and never reads it.
    bool large = true;
    BridgeServer bulky{[&large](const std::string&, const std::string&) -> std::optional<std::string> {
                           return large ? std::string(4u * 1024u * 1024u, 'x') : "small";
                       },
                       {}};
    PageEnd neverReads(bulky.name(), bulky.key());
    ASSERT_TRUE(writeFrame(neverReads.fd, kind::command, commandText("Amp.list", "{}")));
    ASSERT_TRUE(pumpUntil([&] { return !bulky.hasWaitingCall(); }, 20s));
    large = false;

    // Another page of each bridge is answered all the same.
    PageEnd page(server.name(), server.key());
    const std::optional<Frame> reply = page.ask("Native.Is64bitCpuArch");
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->text, "answer of Native.Is64bitCpuArch\n");
    PageEnd second(bulky.name(), bulky.key());
    const std::optional<Frame> secondReply = second.ask("Amp.current");
    ASSERT_TRUE(secondReply.has_value());
    EXPECT_EQ(secondReply->text, "small");

    // The claimed 256 MiB were never taken: only a runaway allocation passes this.
    EXPECT_LT(residentBytes(), before + 64u * 1024u * 1024u);
}

TEST_F(BridgeServerTest, AConnectionThatDoesNotProveTheKeyFirstIsClosedUnserved)
{
    const std::string wrongKey(server.key().size(), '0');
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"a command without the key", encodeFrame(kind::command, commandText("UserSettings.SetValue", "{}"))},
        {"a wrong key", encodeFrame(kind::hello, wrongKey)},
        {"the key cut short", encodeFrame(kind::hello, server.key().substr(1))},
        {"a first frame larger than a key", encodeFrame(kind::hello, server.key() + std::string(4096, 'k'))},
        {"a log line first", encodeFrame(kind::log, "hello")},
    };
    for (const Case& c : cases)
    {
        PageEnd stranger(server.name());
        ASSERT_TRUE(stranger.connected) << c.what;
        ASSERT_TRUE(stranger.sendBytes(c.bytes + encodeFrame(kind::command, commandText("UserSettings.Get", "{}"))))
            << c.what;
        EXPECT_TRUE(stranger.closedWithin(20s)) << c.what;
    }
    // A stranger's command would have been posted before its connection
    // closed, so before the page's, and run first.
    PageEnd page(server.name(), server.key());
    ASSERT_TRUE(page.ask("Test.after").has_value());
    EXPECT_EQ(received, (std::vector<std::pair<std::string, std::string>>{{"Test.after", ""}}));
    EXPECT_TRUE(logged.empty());
}

// A connection that has not proved the key when its time is up is closed,
// also one that sent part of its first frame; the page's own connection,
// proved at once, is served on past that time. (The application's bridge
// gives 5 s; this one less, so that the test need not wait that long.)
TEST_F(BridgeServerTest, AStrangerIsClosedOnceItsTimeToProveTheKeyIsUp)
{
    EXPECT_EQ(BridgeServer::kHelloWait, 5s);
    BridgeServer quick{[](const std::string&, const std::string&) -> std::optional<std::string> { return "ok"; },
                       {},
                       250ms};
    PageEnd page(quick.name(), quick.key());
    ASSERT_TRUE(page.ask("Test.first").has_value());
    PageEnd silent(quick.name());
    PageEnd halfHello(quick.name());
    ASSERT_TRUE(halfHello.sendBytes(encodeFrame(kind::hello, quick.key()).substr(0, 10)));
    EXPECT_TRUE(silent.closedWithin(20s));
    EXPECT_TRUE(halfHello.closedWithin(20s));
    const std::optional<Frame> reply = page.ask("Test.after");
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->text, "ok");
}

// Strangers never keep the page out: with kMaxStrangers connections that have
// not proved the key, a newcomer closes the oldest of them (the page's own
// new connection too, before it proves the key) and no other.
TEST_F(BridgeServerTest, PastItsCapOfStrangersTheOldestIsClosed)
{
    // A time to prove the key that no step of this test reaches.
    BridgeServer capped{[](const std::string&, const std::string&) -> std::optional<std::string> { return "ok"; },
                        {},
                        60s};
    std::vector<std::unique_ptr<PageEnd>> strangers;
    for (std::size_t i = 0; i < BridgeServer::kMaxStrangers; ++i)
    {
        strangers.push_back(std::make_unique<PageEnd>(capped.name()));
        ASSERT_TRUE(strangers.back()->connected) << i;
    }
    // Taken in after the strangers (in the order they came), it is one more.
    PageEnd page(capped.name(), capped.key());
    ASSERT_TRUE(page.ask("Test.first").has_value()) << "the page was kept out";
    EXPECT_TRUE(strangers[0]->closedWithin(20s)) << "the oldest stranger stays";

    // The page proved the key: a newcomer makes the strangers as many as the
    // cap again, the next one is past it.
    strangers.push_back(std::make_unique<PageEnd>(capped.name()));
    // Each answer is served after the newcomers were taken in, and after any
    // closing that caused.
    ASSERT_TRUE(page.ask("Test.second").has_value());
    EXPECT_TRUE(strangers[1]->open()) << "a stranger was closed within the cap";
    strangers.push_back(std::make_unique<PageEnd>(capped.name()));
    EXPECT_TRUE(strangers[1]->closedWithin(20s)) << "the oldest stranger stays";
    ASSERT_TRUE(page.ask("Test.third").has_value());
    for (std::size_t i = 2; i < strangers.size(); ++i)
        EXPECT_TRUE(strangers[i]->open()) << "stranger " << i << " was closed";
}
} // namespace bridge_server_test
