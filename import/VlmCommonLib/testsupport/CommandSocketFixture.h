#pragma once

#include "CapturingLogger.h"
#include "IpcTestPeer.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace juce
{
// JUCE's dispatcher of one pass of the message loop; the build permits no modal loops.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

// The command socket's tests: a server listening on a private runtime folder
// of a temporary home, the log lines it writes.
namespace ipc_test
{
inline const std::string kServerPipe = "Mivo Amp Test Server";

struct CommandSocket : ::testing::Test
{
    void SetUp() override
    {
        useRuntimeFolderIn(home);
        ASSERT_TRUE(server->Create(kServerPipe));
    }
    std::vector<std::string> logLines() { return logger.taken(); }
    // Waits until a line written from now on holds `text`.
    bool logsSoon(const std::string& text)
    {
        std::vector<std::string> seen;
        const bool found = waitUntil([&] {
            for (auto& line : logger.taken())
                seen.push_back(line);
            return hasLine(seen, text);
        });
        if (!found)
            ADD_FAILURE() << "no line with \"" << text << "\" in " << ::testing::PrintToString(seen);
        return found;
    }
    // Opens a session and reads its "Ack".
    static bool joined(RawClient& client, const std::string& sid)
    {
        const auto ack = client.open(kServerPipe, sid) ? readFrame(client.session) : std::nullopt;
        return ack && *ack == control(sid, "Ack");
    }
    static bool hasLine(const std::vector<std::string>& lines, const std::string& text)
    {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    ScopedTempHome home;
    CapturingLogger logger;
    std::unique_ptr<RecordingServer> server = std::make_unique<RecordingServer>();
};

// Runs passes of the message loop on this, the message thread, until
// `done()` holds or the time passed.
template <class Condition>
bool pumpUntil(Condition done, std::chrono::milliseconds limit = std::chrono::milliseconds(kPatienceMs))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}
} // namespace ipc_test
