#pragma once

#include "IPC/IPCMessage.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace vlm
{
class VlmIPCPipeServerImpl;

// Sessions over the command socket: clients open one with "Req" (the server
// connects to the client's own pipe and answers "Ack"), exchange data
// messages on it and end it with "Bye". A session whose connection is lost
// is dropped. Knows envelopes, not commands: a subclass answers each data
// message in OnReceived.
//
// At most kMaxSessions are open at a time: a "Req" past them is answered
// "Bye" with an "Error" that says so. Connections to the server's pipe that
// send no whole frame header within the header limit are closed, and idle
// or slow ones give their places to newcomers (VlmIPCConnection::
// closeIdlePeers); one closed or refused before it sent a frame hears
// {"Command": "Bye", "Error": why} on that connection.
//
// Threads: OnReceived runs where the callbacks run (the message thread when
// asked) and never under the session lock, so it may broadcast. On the
// message thread the sessions take turns, one request per pass of the message
// loop, and a session with VlmIPCConnection::kMaxWaitingFrames requests
// waiting there is not read until one has run. Control messages ("Req",
// "Bye") are handled on their connection's own thread.
// Answers and broadcasts are queued per session and written off the caller's
// thread; a session that leaves too much unread is closed. Broadcast may be
// called from any thread.
class VlmIPCPipeServer
{
public:
    static constexpr std::size_t kMaxSessions = 64;
    // How long a connection to the server's pipe may take to send a frame
    // header (after connecting or after its last frame).
    static constexpr int kHeaderLimitMs = 3000;

    VlmIPCPipeServer(int timeoutMs, bool callbacksOnMessageThread, int headerLimitMs = kHeaderLimitMs);

    virtual ~VlmIPCPipeServer();
    VlmIPCPipeServer(const VlmIPCPipeServer&) = delete;
    VlmIPCPipeServer& operator=(const VlmIPCPipeServer&) = delete;

    virtual void OnReceived(const IPCMessage& message) = 0;

    // Listens as `pipeName` in the private socket folder.
    bool Create(const juce::String& pipeName);
    // `text` as a data message to every open session; true unless it threw.
    bool Broadcast(const juce::String& text) const;

    std::size_t sessionCount() const;
    // Connections open on the server's pipe (see VlmIPCConnection::peerCount).
    std::size_t connectionCount() const;
    // The socket file of the server's pipe (empty before Create).
    std::string socketPath() const;
    // Requests received and waiting for their turn on the message thread,
    // the one running included (0 without callbacks there).
    std::size_t waitingRequests() const;

protected:
    // Says "Bye" to every session and closes every pipe; a subclass calls it
    // first in its destructor, so that no message reaches a half-destroyed
    // object. Later calls do nothing.
    void Shutdown();

private:
    std::shared_ptr<VlmIPCPipeServerImpl> impl;
};
} // namespace vlm
