#pragma once

#include "IPC/IPCMessage.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace vlm
{
class VlmIPCPipeClientImpl;

// The other side of VlmIPCPipeServer: makes its own pipe named by a fresh
// session id, asks the server for a session and waits (at most the time-out)
// for "Ack". Answers, replies and broadcasts arrive in OnReceived. The
// destructor says "Bye".
class VlmIPCPipeClient
{
public:
    VlmIPCPipeClient(int timeoutMs, bool callbacksOnMessageThread);
    virtual ~VlmIPCPipeClient();
    VlmIPCPipeClient(const VlmIPCPipeClient&) = delete;
    VlmIPCPipeClient& operator=(const VlmIPCPipeClient&) = delete;

    virtual void OnReceived(const IPCMessage& message) = 0;

    // False when the pipes cannot be made or reached or no "Ack" came in time.
    // With callbacks on the message thread, do not call it there: the "Ack"
    // would wait behind it.
    bool ConnectTo(const juce::String& serverPipeName);
    bool Send(const juce::String& text) const;

protected:
    // Leaves the session; a subclass calls it first in its destructor.
    void Disconnect();

private:
    std::shared_ptr<VlmIPCPipeClientImpl> impl;
};
} // namespace vlm
