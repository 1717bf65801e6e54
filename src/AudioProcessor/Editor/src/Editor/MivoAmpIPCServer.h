#pragma once

#include "Editor/VlmAudioEditor.h"
#include "IPC/VlmIPCPipeServer.h"

// The application's command socket: each request {"cmd", "param"} runs
// through the editor's router like a page command and is answered
// {"result": ...}; commands the socket may not run (SocketCommands.h) are
// answered {"result": null}. Callbacks run on the message thread.
class VlmAudioEditor::MivoAmpIPCServer : public vlm::VlmIPCPipeServer
{
public:
    // Throws std::runtime_error without an editor or when the pipe cannot be made.
    MivoAmpIPCServer(VlmAudioEditor* editor, const juce::String& pipeName, int timeoutMs, bool callbacksOnMessageThread);
    ~MivoAmpIPCServer() override;

    void OnReceived(const vlm::IPCMessage& message) override;

private:
    VlmAudioEditor* editor;
};
