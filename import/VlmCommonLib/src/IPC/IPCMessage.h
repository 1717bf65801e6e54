#pragma once

#include <memory>
#include <string>

#include <juce_core/juce_core.h>

class VlmIPCConnection;

namespace vlm
{
// Envelope keys of the command socket's messages.
struct ControlPayload
{
    inline static const std::string SessionIDField = "SID";
    inline static const std::string ClientPipeNameField = "ClientPipeName";
    inline static const std::string CommandField = "Command";
    inline static const std::string CommandRequesConnect = "Req";
    inline static const std::string CommandAcceptConnect = "Ack";
    inline static const std::string CommandDisconnect = "Bye";
    inline static const std::string MessageFiled = "Msg";
    // Beside a "Bye" that refuses a session: why.
    inline static const std::string ErrorField = "Error";
};

// A fresh session id: 32 lower-case hexadecimal digits.
std::string CreateSessionID();

// One received data message.
class IPCMessage
{
public:
    virtual ~IPCMessage() = default;
    virtual const std::string& GetRequest() const = 0;
    virtual bool Reply(const std::string& text) const = 0;
};
} // namespace vlm

// A data message of one session; keeps the session's connection while it lives.
class ConcreteIPCMessage : public vlm::IPCMessage
{
public:
    ConcreteIPCMessage(std::shared_ptr<VlmIPCConnection> connection, std::string sessionId, std::string request);
    const std::string& GetRequest() const override { return request; }
    // Sends {"SID", "Msg": text} back on the session's connection.
    bool Reply(const std::string& text) const override;

private:
    std::shared_ptr<VlmIPCConnection> connection;
    std::string sessionId;
    std::string request;
};
