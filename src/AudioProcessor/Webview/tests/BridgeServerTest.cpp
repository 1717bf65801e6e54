#include "MessagePump.h"
#include "Webview/BridgeServer.h"
#include "WebviewShared/Frames.h"
#include "WebviewShared/HostProtocol.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace bridge_server_test
{
using namespace vlm::webview;
using namespace std::chrono_literals;

// The page's side: one connection to the bridge.
class PageEnd
{
public:
    explicit PageEnd(const std::string& name) : fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address),
                              static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size()))
                    == 0;
    }
    ~PageEnd() { ::close(fd); }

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
    PageEnd page(server.name());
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
    PageEnd page(server.name());
    ASSERT_TRUE(writeFrame(page.fd, kind::log, "50% done %s"));
    auto call = page.call("Test.after", ""); // served after the log, on the same connection
    answerOf(call);
    EXPECT_EQ(logged, std::vector<std::string>{"50% done %s"});
}

TEST_F(BridgeServerTest, ClosingAnswersAWaitingCallUndefinedAndFreesTheName)
{
    PageEnd page(server.name());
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
    EXPECT_FALSE(PageEnd(server.name()).connected);
}
} // namespace bridge_server_test
