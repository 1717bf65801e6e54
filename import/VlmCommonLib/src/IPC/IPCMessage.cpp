/*
 * Makes session ids and answers a received message: the reply text is wrapped with the session's
 * id in a JSON envelope and sent on the connection the message holds.
 */
#include "IPC/IPCMessage.h"

#include "IPC/JsonText.h"
#include "IPC/VlmIPCConnection.h"
#include "Log/VlmLog.h"

#include <json/json.h>

namespace vlm
{
std::string CreateSessionID()
{
    return juce::Uuid().toString().toLowerCase().toStdString();
}
} // namespace vlm

ConcreteIPCMessage::ConcreteIPCMessage(std::shared_ptr<VlmIPCConnection> sessionConnection, std::string id,
                                       std::string text)
    : connection(std::move(sessionConnection)), sessionId(std::move(id)), request(std::move(text))
{
}

bool ConcreteIPCMessage::Reply(const std::string& text) const
{
    if (connection == nullptr)
    {
        VLM_LOG(kVlmLogError, "error, connection already terminated");
        return false;
    }
    Json::Value envelope(Json::objectValue);
    envelope[vlm::ControlPayload::SessionIDField] = sessionId;
    envelope[vlm::ControlPayload::MessageFiled] = text;
    // True means that the frame was queued for the stream's writer thread, not that the peer has
    // received it.
    return connection->SendMessage(vlm::ipc::styledText(envelope));
}
