/*
 * Answers JSON requests that arrive on a pipe: the text is parsed, split into command name and
 * parameters, run through the editor and answered on the same message. Text that does not parse
 * and refused commands are answered too. The editor pointer is not owned and must outlive the
 * server.
 */
#include "Editor/MivoAmpIPCServer.h"

#include "Editor/SocketCommands.h"
#include "IPC/JsonText.h"
#include "Log/VlmLog.h"

#include <json/json.h>

#include <stdexcept>

VlmAudioEditor::MivoAmpIPCServer::MivoAmpIPCServer(VlmAudioEditor* owner, const juce::String& pipeName,
                                                   int timeoutMs, bool callbacksOnMessageThread)
    : vlm::VlmIPCPipeServer(timeoutMs, callbacksOnMessageThread), editor(owner)
{
    if (editor == nullptr)
        throw std::runtime_error("error, audioEditor cannot be nullptr");
    if (!Create(pipeName))
        throw std::runtime_error("error, MivoAmpIPCServer create failed");
}

VlmAudioEditor::MivoAmpIPCServer::~MivoAmpIPCServer()
{
    // Done here and not left to the base class, whose destructor runs when OnReceived of this
    // class can no longer be reached.
    Shutdown();
}

void VlmAudioEditor::MivoAmpIPCServer::OnReceived(const vlm::IPCMessage& message)
{
    const std::string& request = message.GetRequest();
    VLM_LOG(kVlmLogLog, "MivoAmpIPCServer::OnReceived, message = %s", request.c_str());
    Json::Value answer(Json::objectValue);
    answer["result"] = Json::Value();
    Json::Value parsed;
    if (!vlm::ipc::parseJsonText(request, parsed))
    {
        VLM_LOG(kVlmLogError, "error, parse failed");
        answer["error"] = "the request is not valid JSON";
    }
    else
    {
        // Valid JSON that is no object, such as [1], gives an empty command name, which is then
        // refused.
        const Json::Value command = parsed.isObject() ? parsed["cmd"] : Json::Value();
        const std::string name = command.isString() ? command.asString() : std::string();
        const Json::Value params = parsed.isObject() ? parsed["param"] : Json::Value();
        Json::Value result;
        if (!vlm::editor::runSocketCommand(*editor, name, params, result))
            VLM_LOG(kVlmLogError, "MivoAmpIPCServer::OnReceived, refused for socket callers: %s", name.c_str());
        else
            answer["result"] = result;
    }
    message.Reply(answer.toStyledString());
}
