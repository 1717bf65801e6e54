#include "MessagePump.h"
#include "Webview/BridgeServer.h"
#include "WebviewShared/Frames.h"
#include "WebviewShared/HostProtocol.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstring>
#include <fstream>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace bridge_server_test
{
using namespace vlm::webview;
using namespace std::chrono_literals;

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
    ~PageEnd() { ::close(fd); }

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

    // Sends a command on another thread, as the page process does, and
    // answers its reply frame there.
    std::future<std::optional<Frame>> call(const std::string& command, const std::string& params)
    {
        return std::async(std::launch::async, [this, command, params] {
            writeFrame(fd, kind::command, commandText(command, params));
            return readFrame(fd);
        });
    }

    int fd;
    bool connected = false;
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

    // Pumps the message thread until the call's answer arrived.
    static std::optional<Frame> answerOf(std::future<std::optional<Frame>>& call)
    {
        EXPECT_TRUE(pumpUntil([&] { return call.wait_for(0s) == std::future_status::ready; }, 20s));
        return call.get();
    }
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
        auto call = page.call(c.command, c.params);
        const std::optional<Frame> reply = answerOf(call);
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
    auto call = page.call("Test.after", ""); // served after the log, on the same connection
    answerOf(call);
    EXPECT_EQ(logged, std::vector<std::string>{"50% done %s"});
}

TEST_F(BridgeServerTest, ClosingAnswersAWaitingCallUndefinedAndFreesTheName)
{
    PageEnd page(server.name(), server.key());
    // The message thread is not run, so the call waits.
    auto call = page.call("Amp.slow", "{}");
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!server.hasWaitingCall() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(server.hasWaitingCall());
    server.close();
    ASSERT_EQ(call.wait_for(20s), std::future_status::ready);
    const std::optional<Frame> reply = call.get();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->kind, kind::undefined);
    // The posted command never runs once the bridge is closed.
    pumpMessages(50ms);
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
    auto call = page.call("Native.Is64bitCpuArch", "");
    const std::optional<Frame> reply = answerOf(call);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->text, "answer of Native.Is64bitCpuArch\n");
    PageEnd second(bulky.name(), bulky.key());
    auto secondCall = second.call("Amp.current", "");
    const std::optional<Frame> secondReply = answerOf(secondCall);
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
    pumpMessages(20ms);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(logged.empty());
}
} // namespace bridge_server_test
