/*
 * Opens and keeps one session with a pipe server over two links: brief connections to the server's
 * pipe carry "Req" and "Bye", while a pipe created here, named by the session id, carries the
 * session itself. Connecting makes that pipe, sends the request and sleeps on a condition variable
 * until a frame handler on another thread reports "Ack" or "Bye". Frames on the own pipe are
 * matched against the session id, then handled as commands and as text for the receiver. The
 * public class forwards to a shared implementation, which the connections' callbacks hold weakly.
 */
#include "IPC/VlmIPCPipeClient.h"

#include "IPC/JsonText.h"
#include "IPC/VlmIPCConnection.h"
#include "Log/VlmLog.h"

#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace vlm
{
class VlmIPCPipeClientImpl : public std::enable_shared_from_this<VlmIPCPipeClientImpl>
{
public:
    VlmIPCPipeClientImpl(int timeoutMs, bool onMessageThread) : timeout(timeoutMs), callbacksOnMessageThread(onMessageThread) {}

    // Each step has its own limit: with a time-out of 1000, reaching the server may take about
    // 1000 ms, the wait for "Ack" another 1000, and the "Bye" after a failed wait has a fresh
    // limit for its connect.
    bool connectTo(const juce::String& serverName)
    {
        disconnect();
        const std::string id = CreateSessionID();
        std::weak_ptr<VlmIPCPipeClientImpl> weak = weak_from_this();
        auto own = std::make_shared<VlmIPCConnection>(callbacksOnMessageThread, VlmIPCConnection::kMagic,
                                                      [weak](const juce::MemoryBlock& block) {
                                                          // The connection is owned by this object, so a
                                                          // strong pointer in its callback would keep both
                                                          // alive for ever; lock() holds the object just for
                                                          // the call.
                                                          if (auto self = weak.lock())
                                                              self->onMessage(block);
                                                      });
        if (!own->createPipe(juce::String(id), timeout))
            return false;
        {
            // Set before the request goes out: onMessage drops a frame whose id is not sessionId,
            // so an "Ack" that came sooner would be lost.
            std::lock_guard<std::mutex> scope(lock);
            sessionId = id;
            connection = own;
            accepted = false;
            ended = false;
        }
        // A server that has no place for the request says so on it.
        VlmIPCConnection request(false, VlmIPCConnection::kMagic, [weak](const juce::MemoryBlock& block) {
            if (auto self = weak.lock())
                self->onRefusal(block);
        });
        if (!request.connectToPipe(serverName, timeout))
            return false;
        Json::Value message(Json::objectValue);
        message[ControlPayload::SessionIDField] = id;
        message[ControlPayload::ClientPipeNameField] = id;
        message[ControlPayload::CommandField] = ControlPayload::CommandRequesConnect;
        if (!request.SendMessage(vlm::ipc::styledText(message)))
            return false;
        {
            std::unique_lock<std::mutex> scope(lock);
            serverPipeName = serverName;
            // Bounded: a server that never answers must not hold the caller for ever.
            // A "Bye" instead (a full server) ends the wait at once.
            acceptedChanged.wait_for(scope, std::chrono::milliseconds(timeout), [this] { return accepted || ended; });
            if (accepted)
                return true;
        }
        // Besides closing the own pipe this sends "Bye", since the server may have stored the
        // session even though its "Ack" did not come in time.
        disconnect();
        return false;
    }

    bool send(const juce::String& text) const
    {
        std::shared_ptr<VlmIPCConnection> own;
        std::string id;
        {
            // The shared pointer is copied under the lock and used outside it, so a disconnect()
            // at the same moment cannot destroy the connection in mid-send.
            std::lock_guard<std::mutex> scope(lock);
            own = connection;
            id = sessionId;
        }
        if (own == nullptr)
        {
            VLM_LOG(kVlmLogError, "VlmIPCPipeClientImpl::Send, IPC channel is not yet created");
            return false;
        }
        Json::Value message(Json::objectValue);
        message[ControlPayload::SessionIDField] = id;
        message[ControlPayload::MessageFiled] = text.toStdString();
        return own->SendMessage(vlm::ipc::styledText(message));
    }

    void disconnect()
    {
        std::shared_ptr<VlmIPCConnection> own;
        juce::String server;
        std::string id;
        {
            std::lock_guard<std::mutex> scope(lock);
            own = std::move(connection);
            accepted = false;
            // Taking the server's name out makes the "Bye" go out once per session: a second call
            // finds it empty and returns early. sessionId stays, and onMessage still compares with
            // it.
            server = std::exchange(serverPipeName, juce::String());
            id = sessionId;
        }
        // Let go of outside the lock, because a callback of this connection may be waiting for
        // that same lock.
        own.reset();
        if (server.isEmpty())
            return;
        try
        {
            VlmIPCConnection goodbye(false, VlmIPCConnection::kMagic, [](const juce::MemoryBlock&) {});
            if (!goodbye.connectToPipe(server, timeout))
                return;
            Json::Value message(Json::objectValue);
            message[ControlPayload::SessionIDField] = id;
            message[ControlPayload::CommandField] = ControlPayload::CommandDisconnect;
            if (!goodbye.SendMessage(vlm::ipc::styledText(message)))
                VLM_LOG(kVlmLogError, "VlmIPCPipeClientImpl::Disconnect, send command diconnect failed");
        }
        catch (...)
        {
            VLM_LOG(kVlmLogError, "VlmIPCPipeClientImpl::Disconnect, an unknow exception has been caught");
        }
    }

    // Once this returns, the receiver before it is not running and will not be
    // called again, so its owner may go.
    void setForward(std::function<void(const IPCMessage&)> receiver)
    {
        std::lock_guard<std::recursive_mutex> scope(forwardLock);
        forward = std::move(receiver);
    }

private:
    // Runs on the request connection's own reader thread, as that one is made without
    // message-thread callbacks. No session id is compared: the server's farewell holds just the
    // command and the reason.
    void onRefusal(const juce::MemoryBlock& block)
    {
        const std::string_view text(static_cast<const char*>(block.getData()), block.getSize());
        Json::Value message;
        if (!ipc::parseJsonText(text, message) || !message.isObject()
            || message[ControlPayload::CommandField] != ControlPayload::CommandDisconnect)
            return;
        const Json::Value& why = message[ControlPayload::ErrorField];
        VLM_LOG(kVlmLogError, "VlmIPCPipeClient: the server refused the session: %s",
                why.isString() ? why.asString().c_str() : "no reason given");
        std::lock_guard<std::mutex> scope(lock);
        ended = true;
        acceptedChanged.notify_all();
    }

    void onMessage(const juce::MemoryBlock& block)
    {
        const std::string_view text(static_cast<const char*>(block.getData()), block.getSize());
        Json::Value message;
        if (!ipc::parseJsonText(text, message) || !message.isObject())
            return;
        std::shared_ptr<VlmIPCConnection> own;
        {
            std::lock_guard<std::mutex> scope(lock);
            const Json::Value& id = message[ControlPayload::SessionIDField];
            if (!id.isString() || id.asString() != sessionId)
                return;
            own = connection;
        }
        const Json::Value& command = message[ControlPayload::CommandField];
        if (command.isString())
        {
            if (command.asString() == ControlPayload::CommandAcceptConnect)
            {
                std::lock_guard<std::mutex> scope(lock);
                accepted = true;
                acceptedChanged.notify_all();
            }
            else if (command.asString() == ControlPayload::CommandDisconnect)
            {
                if (message[ControlPayload::ErrorField].isString())
                    VLM_LOG(kVlmLogError, "VlmIPCPipeClient: the server ended the session: %s",
                            message[ControlPayload::ErrorField].asString().c_str());
                // Clears accepted before ended is set, so a connectTo still waiting wakes to a
                // failure. The local own keeps the connection alive until this handler returns.
                disconnect();
                std::lock_guard<std::mutex> scope(lock);
                ended = true;
                acceptedChanged.notify_all();
            }
        }
        if (!message[ControlPayload::MessageFiled].isString())
            return;
        // Held while the receiver runs (recursive: it may disconnect its own client).
        std::lock_guard<std::recursive_mutex> scope(forwardLock);
        if (forward)
            forward(ConcreteIPCMessage(own, sessionIdCopy(), message[ControlPayload::MessageFiled].asString()));
    }

    std::string sessionIdCopy() const
    {
        std::lock_guard<std::mutex> scope(lock);
        return sessionId;
    }

    const int timeout;
    const bool callbacksOnMessageThread;
    // Guards the two flags, the id, the server's name and the connection. It may be taken while
    // forwardLock is held, as when a receiver calls Send; do not take forwardLock while holding
    // it, or the two can deadlock.
    mutable std::mutex lock;
    std::condition_variable acceptedChanged;
    bool accepted = false;
    // The server said "Bye" (for one that refuses: before any "Ack").
    bool ended = false;
    std::string sessionId;
    juce::String serverPipeName;
    std::shared_ptr<VlmIPCConnection> connection;
    std::recursive_mutex forwardLock;
    std::function<void(const IPCMessage&)> forward;
};

VlmIPCPipeClient::VlmIPCPipeClient(int timeoutMs, bool callbacksOnMessageThread)
    : impl(std::make_shared<VlmIPCPipeClientImpl>(timeoutMs, callbacksOnMessageThread))
{
    // Captures a bare this, which relies on Disconnect() removing the receiver, and waiting out
    // one that runs on another thread, before the object goes.
    impl->setForward([this](const IPCMessage& message) { OnReceived(message); });
}

VlmIPCPipeClient::~VlmIPCPipeClient()
{
    // By now the subclass part is gone, and its OnReceived with it. If the subclass has already
    // called Disconnect(), this call finds no server name and sends nothing.
    Disconnect();
}

bool VlmIPCPipeClient::ConnectTo(const juce::String& serverPipeName)
{
    return impl->connectTo(serverPipeName);
}

bool VlmIPCPipeClient::Send(const juce::String& text) const
{
    return impl->send(text);
}

void VlmIPCPipeClient::Disconnect()
{
    impl->setForward(nullptr);
    impl->disconnect();
}
} // namespace vlm
