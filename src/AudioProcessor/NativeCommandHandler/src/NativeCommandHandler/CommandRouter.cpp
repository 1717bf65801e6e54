/*
 * Turns a command's text and parameters into one call of the code that knows it, and hands back a
 * Json result. The text overload parses the parameters, calls the Json overload and writes the
 * result out as text; the Json overload puts `route` inside the guard, and `route` tries the
 * handler table before one of the two command sets. One result object is passed by reference down
 * the whole chain, so what a command writes is what the caller gets. Context, handlers and command
 * sets are plain members read without a lock, so set them up before commands arrive from other
 * threads.
 */
#include "NativeCommandHandler/CommandRouter.h"

#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandGuard.h"
#include "NativeCommandHandler/MessageThread.h"
#include "NativeCommandHandler/PageScript.h"

#include <exception>
#include <memory>

namespace
{
// False when the text holds something that is not JSON (too deep
// included: the reader throws then); blank text is no parameters.
bool parseParameters(const std::string& text, Json::Value& params)
{
    // Blank text leaves `params` as the caller made it (null) and counts as success, so a command
    // without parameters still runs.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return true;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string ignored;
    try
    {
        // A false return and an exception both end at the log line below; either way `ignored`
        // holds the reason.
        if (reader->parse(text.data(), text.data() + text.size(), &params, &ignored))
            return true;
    }
    catch (const std::exception& error)
    {
        ignored = error.what();
    }
    VLM_LOG(kVlmLogError, "parameters that are not JSON: %s", ignored.c_str());
    // Drops whatever the failed parse had already stored.
    params = Json::Value();
    return false;
}
} // namespace

CommandRouter::CommandRouter() = default;
CommandRouter::~CommandRouter() = default;

void CommandRouter::setContext(VlmAudioProcessor* owner, ICommandEditor* routingEditor,
                               std::function<IWebview*()> currentWebview)
{
    processor = owner;
    editor = routingEditor;
    webview = std::move(currentWebview);
}

bool CommandRouter::addHandler(const std::string& prefix, std::unique_ptr<NativeCommandHandler> handler)
{
    // A refused handler is destroyed with the parameter, which is why `add` then answers null and
    // not its raw pointer.
    if (handlers.count(prefix) != 0)
    {
        VLM_LOG(kVlmLogError, "prefix registered twice: %s", prefix.c_str());
        return false;
    }
    handlers.emplace(prefix, std::move(handler));
    return true;
}

NativeCommandHandler* CommandRouter::handler(const std::string& prefix) const
{
    const auto found = handlers.find(prefix);
    return found != handlers.end() ? found->second.get() : nullptr;
}

std::string CommandRouter::executeNativeCommand(const std::string& command, const std::string& paramsText)
{
    Json::Value params;
    Json::Value result;
    // Unreadable parameters run nothing; the caller still gets an answer.
    if (!parseParameters(paramsText, params))
        result["error"] = "the parameters are not valid JSON";
    else
        executeNativeCommand(command, params, result);
    // JSON cannot spell NaN or infinity, so they are replaced before the text is written.
    return vlm::page::withoutNonFinite(result).toStyledString();
}

void CommandRouter::executeNativeCommand(const std::string& command, const Json::Value& params, Json::Value& result)
{
    vlm::commands::runGuarded(command, &result, [&] { route(command, params, result); });
}

void CommandRouter::route(const std::string& command, const Json::Value& params, Json::Value& result)
{
    // True means a handler owns the prefix, even when it did not know the name: "Probe.Missing"
    // stops here and is not offered to the sets below.
    if (executeNativeCommandByHandler(command, params, result))
        return;
    const std::size_t dot = command.find('.');
    // Compares the whole prefix: "Native.X" matches, while "NativeX.y" and a bare "Native" go on
    // to the built-ins.
    if (dot != std::string::npos && command.compare(0, dot, "Native") == 0)
    {
        if (!nativeCommands || !nativeCommands(command, params, result))
            VLM_LOG(kVlmLogLog, "error");
        return;
    }
    if (builtInCommands && builtInCommands(command, params, result))
        return;
    VLM_LOG(kVlmLogLog, "error. cmd = %s", command.c_str());
}

bool CommandRouter::executeNativeCommandByHandler(const std::string& command, const Json::Value& params,
                                                  Json::Value& result)
{
    const std::size_t dot = command.find('.');
    if (dot == std::string::npos)
    {
        // Not a failure yet: built-in commands may have no dot, and `route` offers them next.
        VLM_LOG(kVlmLogLog, "cmd has no '.'   cmd = %s", command.c_str());
        return false;
    }
    const std::string prefix = command.substr(0, dot);
    const auto found = handlers.find(prefix);
    if (found == handlers.end())
        return false;
    if (found->second == nullptr)
    {
        VLM_LOG(kVlmLogError, "handler is nullptr. cmd = %s.", command.c_str());
        return false;
    }
    // The second pass through the router finds itself on the message thread and skips this branch,
    // so it cannot loop. It also has its own guard, which catches an exception on that thread.
    if (prefix == "Window" && !vlm::commands::isMessageThread())
    {
        RunInMessageLoop(command, params, result);
        return true;
    }
    NativeContext context;
    context.processor = processor;
    context.editor = editor;
    // Asked again for each command, because the page may not have existed at the last one.
    context.webview = webview ? webview() : nullptr;
    // "Probe.b.c" gives the prefix "Probe" and the command "b.c".
    context.command = command.substr(dot + 1);
    context.params = &params;
    context.result = &result;
    found->second->processCommand(context);
    return true;
}

void CommandRouter::RunInMessageLoop(const std::string& command, const Json::Value& params, Json::Value& result)
{
    // Capturing by reference works only because the call waits until the work has finished.
    vlm::commands::callOnMessageThread([&] { executeNativeCommand(command, params, result); });
}
