// The command socket's session table under ThreadSanitizer: sessions open,
// ask, vanish and leave while other threads broadcast, and requests
// themselves broadcast.
#include "IpcTestPeer.h"

#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace session_table_concurrency_test
{
using namespace ipc_test;

TEST(SessionTableConcurrency, SessionsComeAndGoWhileOtherThreadsBroadcast)
{
    ScopedTempHome home;
    useRuntimeFolderIn(home);
    RecordingServer server;
    // Set before Create, so no client can connect while the handler is still being assigned. It
    // captures the server by reference and broadcasts from within a request, so the table is used
    // by the handler as well as by the two broadcasting threads.
    server.answer = [&server](const vlm::IPCMessage& message) {
        server.Broadcast("during a request");
        message.Reply("re:" + message.GetRequest());
    };
    ASSERT_TRUE(server.Create("Concurrency Server"));

    std::atomic<bool> running{true};
    std::vector<std::thread> broadcasters;
    for (int i = 0; i < 2; ++i)
        broadcasters.emplace_back([&] {
            while (running)
            {
                server.Broadcast("device notice");
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 3; ++c)
        clients.emplace_back([&, c] {
            // Rounds 0 and 2 ask and wait for the reply; rounds 1 and 3 open a raw session and
            // drop it.
            for (int round = 0; round < 4; ++round)
            {
                if (round % 2 == 1)
                {
                    // Vanishes without "Bye".
                    RawClient raw("raw-" + std::to_string(c));
                    if (raw.open("Concurrency Server", "raw-sid-" + std::to_string(c)))
                        raw.drop();
                    continue;
                }
                RecordingClient client;
                // A failed connection isn't reported here: it leaves the final count below 6.
                if (!client.ConnectTo("Concurrency Server"))
                    continue;
                // Broadcasts may arrive before the reply, so the wait is for the reply's own text.
                if (client.Send("request") && client.waitForText("re:request"))
                    ++answered;
            }
        });
    for (auto& client : clients)
        client.join();
    // Cleared only after the clients are joined, so broadcasting spans all their rounds; the
    // broadcasters loop until then, and joining them earlier would hang.
    running = false;
    for (auto& broadcaster : broadcasters)
        broadcaster.join();

    // Three clients with two asking rounds each give 6.
    EXPECT_EQ(answered.load(), 6);
    EXPECT_TRUE(waitUntil([&] { return server.sessionCount() == 0; }));
}
} // namespace session_table_concurrency_test
