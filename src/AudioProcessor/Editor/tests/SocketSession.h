#pragma once

#include "Editor/VlmAudioEditor.h"
#include "IPC/VlmIPCPipeServer.h"
#include "IpcTestPeer.h"
#include "MessagePump.h"

#include <future>
#include <string>
#include <vector>

// A session with the editor's socket. The editor answers on the message
// thread, which is the test's: every wait pumps it.
namespace editor_socket
{
inline bool connect(ipc_test::RecordingClient& session)
{
    auto connected = std::async(std::launch::async, [&] { return session.ConnectTo(mivoAmpIPCServerName); });
    pumpUntil([&] { return connected.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return connected.get();
}

// The first `count` messages the session received, parsed; fewer when they
// do not all arrive or one does not parse.
inline std::vector<Json::Value> notices(ipc_test::RecordingClient& session, std::size_t count)
{
    std::vector<Json::Value> parsed;
    for (const std::string& text : session.waitFor(count))
    {
        Json::Value value;
        if (parsed.size() == count || !vlm::ipc::parseJsonText(text, value))
            break;
        parsed.push_back(value);
    }
    return parsed;
}
} // namespace editor_socket
