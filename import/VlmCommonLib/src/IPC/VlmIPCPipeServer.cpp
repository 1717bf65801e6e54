/*
 * Serves many clients at once: a listening pipe takes their control frames, and for each accepted
 * "Req" the server connects back to the pipe the client made, which then carries that session's
 * requests, replies and broadcasts. The open sessions sit in a table keyed by the client's id;
 * "Bye", a lost connection or shutdown takes them out. One mutex guards the table, the receiver
 * and the listening pipe. Frames come in on several threads, so the code copies or moves what it
 * needs under the lock, then sends, disconnects and calls the receiver outside it.
 */
#include "IPC/VlmIPCPipeServer.h"

#include "IPC/JsonText.h"
#include "IPC/MessageThreadTurns.h"
#include "IPC/PipeNames.h"
#include "IPC/VlmIPCConnection.h"
#include "Log/VlmLog.h"

#include <json/json.h>

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vlm
{
namespace
{
// Reads the block in place, without a terminating zero. Valid JSON that is no object, such as [1],
// gives false as well: the callers look up members by name, which JsonCpp treats as an error on an
// array.
bool parseObject(const juce::MemoryBlock& block, Json::Value& parsed)
{
    const std::string_view text(static_cast<const char*>(block.getData()), block.getSize());
    return ipc::parseJsonText(text, parsed) && parsed.isObject();
}

const std::string kTooManySessions =
    "too many sessions: the server serves at most " + std::to_string(VlmIPCPipeServer::kMaxSessions) + " at a time";

juce::String styled(const Json::Value& value)
{
    return ipc::styledText(value);
}

Json::Value control(const std::string& sessionId, const std::string& command)
{
    Json::Value message(Json::objectValue);
    message[ControlPayload::SessionIDField] = sessionId;
    message[ControlPayload::CommandField] = command;
    return message;
}
} // namespace

class VlmIPCPipeServerImpl : public std::enable_shared_from_this<VlmIPCPipeServerImpl>
{
public:
    using Session = std::shared_ptr<VlmIPCConnection>;

    VlmIPCPipeServerImpl(int timeoutMs, bool onMessageThread, int headerLimitMs)
        : timeout(timeoutMs), headerLimit(headerLimitMs), callbacksOnMessageThread(onMessageThread),
          turns(onMessageThread ? ipc::MessageThreadTurns::make() : nullptr)
    {
    }

    bool create(const juce::String& name)
    {
        std::weak_ptr<VlmIPCPipeServerImpl> weak = weak_from_this();
        // Control messages are handled on their connection's own thread: opening
        // a session connects to the client's pipe, which a client may hold up.
        auto made =
            std::make_shared<VlmIPCConnection>(false, VlmIPCConnection::kMagic, [weak](const juce::MemoryBlock& block) {
                if (auto self = weak.lock())
                    self->onControlMessage(block);
            });
        // Has to come before createPipe. The farewell names no session, since the peer it goes to
        // may not have sent an id yet.
        made->closeIdlePeers(headerLimit, [](const std::string& reason) {
            Json::Value farewell(Json::objectValue);
            farewell[ControlPayload::CommandField] = ControlPayload::CommandDisconnect;
            farewell[ControlPayload::ErrorField] = reason;
            return styled(farewell);
        });
        if (!made->createPipe(name, timeout))
            return false;
        std::shared_ptr<VlmIPCConnection> previous;
        {
            // The new pipe takes over only once it listens, so a failed create leaves the old one
            // in use. previous is released after the lock, and the open sessions stay.
            std::lock_guard<std::mutex> scope(lock);
            pipeName = name;
            previous = std::exchange(mainConnection, made);
        }
        return true;
    }

    // One session's failure is logged and does not change the result: with three sessions and the
    // second one gone, the first and third are still sent the text and the call returns true.
    // False means that an exception cut the work short.
    bool broadcast(const juce::String& text) const
    {
        if (text.isEmpty())
            return true;
        try
        {
            Json::Value message(Json::objectValue);
            message[ControlPayload::MessageFiled] = text.toStdString();
            // Sent outside the lock: a slow session delays no request and no other broadcast's table work.
            for (const auto& [id, connection] : snapshot())
            {
                message[ControlPayload::SessionIDField] = id;
                if (!connection->SendMessage(styled(message)))
                    VLM_LOG(kVlmLogLog, "VlmIPCPipeServer::Broadcast, SendMessage to session: %s failed", id.c_str());
            }
            return true;
        }
        catch (const std::exception& e)
        {
            VLM_LOG(kVlmLogError, "VlmIPCPipeServer::Broadcast, an exception has been caught: %s", e.what());
        }
        catch (...)
        {
            VLM_LOG(kVlmLogError, "VlmIPCPipeServer::Broadcast, an unknow exception has been caught");
        }
        return false;
    }

    // May run twice, as the destructor calls it too; the second pass finds no pipe and an empty
    // table.
    void shutdown()
    {
        std::shared_ptr<VlmIPCConnection> main;
        {
            std::lock_guard<std::mutex> scope(lock);
            main = std::move(mainConnection);
        }
        // The server's pipe stops accepting first; a "Req" being handled finishes.
        main.reset();
        std::unordered_map<std::string, Session> ending;
        {
            // By now no request is left that could add a session, so the swap takes them all. A
            // late loss callback then finds an empty table and does nothing.
            std::lock_guard<std::mutex> scope(lock);
            ending.swap(sessions);
            forward = nullptr;
        }
        // Two rounds: all sessions get "Bye" and start their short sending time together, so slow
        // clients cost one such wait and not one each.
        for (const auto& [id, connection] : ending)
        {
            connection->SendMessage(styled(control(id, ControlPayload::CommandDisconnect)));
            connection->finishSending();
        }
        for (const auto& entry : ending)
            entry.second->disconnect();
    }

    std::size_t sessionCount() const
    {
        std::lock_guard<std::mutex> scope(lock);
        return sessions.size();
    }

    std::string socketPath() const
    {
        std::lock_guard<std::mutex> scope(lock);
        return mainConnection != nullptr ? mainConnection->socketPath() : std::string();
    }

    std::size_t connectionCount() const
    {
        std::shared_ptr<VlmIPCConnection> main;
        {
            std::lock_guard<std::mutex> scope(lock);
            main = mainConnection;
        }
        return main != nullptr ? main->peerCount() : 0;
    }

    std::size_t waitingRequests() const
    {
        return turns != nullptr ? turns->waitingFrames() : 0;
    }

    void setForward(std::function<void(const IPCMessage&)> receiver)
    {
        std::lock_guard<std::mutex> scope(lock);
        forward = std::move(receiver);
    }

private:
    // The copied pointers keep a connection alive through a broadcast even if its session is
    // closed meanwhile; sending on it then fails and is logged.
    std::vector<std::pair<std::string, Session>> snapshot() const
    {
        std::lock_guard<std::mutex> scope(lock);
        return {sessions.begin(), sessions.end()};
    }

    void onControlMessage(const juce::MemoryBlock& block)
    {
        // Several peers' reader threads may be in here at once. An exception ends the handling of
        // its own frame and goes no further.
        try
        {
            Json::Value message;
            if (!parseObject(block, message) || !message[ControlPayload::SessionIDField].isString()
                || !message[ControlPayload::CommandField].isString())
                return;
            const std::string id = message[ControlPayload::SessionIDField].asString();
            const std::string command = message[ControlPayload::CommandField].asString();
            if (command == ControlPayload::CommandRequesConnect)
                openSession(id, message[ControlPayload::ClientPipeNameField]);
            else if (command == ControlPayload::CommandDisconnect)
                closeSession(id);
            else
                VLM_LOG(kVlmLogInfo, "VlmIPCPipeServer::OnServerMessage, recived unknow commnad: %s", command.c_str());
        }
        catch (...)
        {
        }
    }

    // Connects, enters the session in the table, then answers. The cap is tested only after
    // connecting, because the refusal travels over that same connection.
    void openSession(const std::string& id, const Json::Value& clientPipeName)
    {
        if (!clientPipeName.isString())
            return;
        const std::string name = clientPipeName.asString();
        if (!ipc::isUsablePipeName(name) || !ipc::isValidUtf8(id))
        {
            VLM_LOG(kVlmLogError, "VlmIPCPipeServer: refused a \"Req\" whose pipe name or id is no plain UTF-8 name");
            return;
        }
        std::weak_ptr<VlmIPCPipeServerImpl> weak = weak_from_this();
        // Every session's requests take turns on the message thread with
        // each other and with everything else that runs there.
        auto connection = std::make_shared<VlmIPCConnection>(
            callbacksOnMessageThread, VlmIPCConnection::kMagic,
            [weak](const juce::MemoryBlock& block) {
                if (auto self = weak.lock())
                    self->onDataMessage(block);
            },
            turns);
        // The name check keeps the connection inside the private folder.
        if (!connection->connectToPipe(juce::String::fromUTF8(name.data(), static_cast<int>(name.size())), timeout))
            return;
        // The callback is kept by the connection itself, so a shared_ptr in it would keep the
        // connection alive for ever.
        std::weak_ptr<VlmIPCConnection> weakConnection = connection;
        connection->onConnectionLost([weak, id, weakConnection] {
            if (auto self = weak.lock())
                self->dropLostSession(id, weakConnection);
        });
        // Stored before "Ack", so that a client that has its "Ack" is already
        // in every broadcast.
        Session replaced;
        bool full = false;
        {
            std::lock_guard<std::mutex> scope(lock);
            // Tested and stored under one lock, so two requests cannot both take the last place.
            // An id already in the table passes even when it is full: its entry is replaced and
            // the count stays at kMaxSessions.
            full = sessions.size() >= VlmIPCPipeServer::kMaxSessions && sessions.count(id) == 0;
            if (!full)
                replaced = std::exchange(sessions[id], connection);
        }
        if (full)
        {
            refuse(id, connection);
            return;
        }
        if (replaced != nullptr)
            replaced->disconnect();
        // Also covers a client that went away before its connection was in the table: the loss
        // callback found nothing to remove then, and this failed send removes it.
        if (!connection->SendMessage(styled(control(id, ControlPayload::CommandAcceptConnect))))
            dropLostSession(id, weakConnection);
    }

    // The client hears why it has no session, and the connection closes.
    static void refuse(const std::string& id, const Session& connection)
    {
        VLM_LOG(kVlmLogError, "VlmIPCPipeServer: refused a session, %zu are open", VlmIPCPipeServer::kMaxSessions);
        Json::Value answer = control(id, ControlPayload::CommandDisconnect);
        answer[ControlPayload::ErrorField] = kTooManySessions;
        connection->SendMessage(styled(answer));
        connection->disconnect();
    }

    void closeSession(const std::string& id)
    {
        VLM_LOG(kVlmLogLog, "On session: %s closing", id.c_str());
        Session closing;
        {
            std::lock_guard<std::mutex> scope(lock);
            // An unknown id is an ordinary case: a client refused for lack of room answers that
            // "Bye" with one of its own, for a session that was never stored.
            const auto found = sessions.find(id);
            if (found == sessions.end())
                return;
            closing = std::move(found->second);
            sessions.erase(found);
        }
        closing->disconnect();
    }

    void dropLostSession(const std::string& id, const std::weak_ptr<VlmIPCConnection>& lost)
    {
        // Declared before the lock guard, hence destroyed after it: letting go of the last
        // reference must not happen with the table locked.
        Session dropped;
        std::lock_guard<std::mutex> scope(lock);
        // lost.lock() gives null once the connection is gone, and since no entry is null, a newer
        // session under this id stays.
        const auto found = sessions.find(id);
        // A second "Req" may have replaced the lost connection already.
        if (found == sessions.end() || found->second != lost.lock())
            return;
        dropped = std::move(found->second);
        sessions.erase(found);
    }

    void onDataMessage(const juce::MemoryBlock& block)
    {
        // An exception from the receiver stops here and is logged, so it costs one request and not
        // the session.
        try
        {
            Json::Value message;
            // Frames with a command are dropped here, even with a text in them; commands come in
            // on the listening pipe.
            if (!parseObject(block, message) || !message.isMember(ControlPayload::SessionIDField)
                || message[ControlPayload::CommandField].isString() || !message[ControlPayload::MessageFiled].isString())
                return;
            const Json::Value& id = message[ControlPayload::SessionIDField];
            if (!id.isString())
                return;
            Session connection;
            std::function<void(const IPCMessage&)> receiver;
            {
                // Only the look-up is locked: the request itself may broadcast.
                std::lock_guard<std::mutex> scope(lock);
                const auto found = sessions.find(id.asString());
                if (found == sessions.end())
                    return;
                // Held for the whole call, so a session closed meanwhile does not destroy the
                // connection under the receiver.
                connection = found->second;
                receiver = forward;
            }
            if (receiver)
                receiver(ConcreteIPCMessage(connection, id.asString(), message[ControlPayload::MessageFiled].asString()));
        }
        catch (const std::exception& e)
        {
            VLM_LOG(kVlmLogError, "VlmIPCPipeServer::OnServerMessage, an exception has been caught: %s", e.what());
        }
        catch (...)
        {
            VLM_LOG(kVlmLogError, "VlmIPCPipeServer::OnServerMessage, an unknow exception has been caught");
        }
    }

    const int timeout;
    const int headerLimit;
    const bool callbacksOnMessageThread;
    // Null when callbacks run on the connections' own threads; otherwise the sessions share it, so
    // a busy client waits its turn like the rest.
    const std::shared_ptr<ipc::MessageThreadTurns> turns;
    mutable std::mutex lock;
    juce::String pipeName;
    // Null before create() and after shutdown().
    std::shared_ptr<VlmIPCConnection> mainConnection;
    std::unordered_map<std::string, Session> sessions;
    std::function<void(const IPCMessage&)> forward;
};

VlmIPCPipeServer::VlmIPCPipeServer(int timeoutMs, bool callbacksOnMessageThread, int headerLimitMs)
    : impl(std::make_shared<VlmIPCPipeServerImpl>(timeoutMs, callbacksOnMessageThread, headerLimitMs))
{
    // The bare this is why the destructor has to run Shutdown(), which clears the receiver.
    impl->setForward([this](const IPCMessage& message) { OnReceived(message); });
}

VlmIPCPipeServer::~VlmIPCPipeServer()
{
    Shutdown();
}

bool VlmIPCPipeServer::Create(const juce::String& pipeName)
{
    return impl->create(pipeName);
}

bool VlmIPCPipeServer::Broadcast(const juce::String& text) const
{
    return impl->broadcast(text);
}

std::size_t VlmIPCPipeServer::sessionCount() const
{
    return impl->sessionCount();
}

std::string VlmIPCPipeServer::socketPath() const
{
    return impl->socketPath();
}

std::size_t VlmIPCPipeServer::connectionCount() const
{
    return impl->connectionCount();
}

std::size_t VlmIPCPipeServer::waitingRequests() const
{
    return impl->waitingRequests();
}

void VlmIPCPipeServer::Shutdown()
{
    impl->shutdown();
}
} // namespace vlm
