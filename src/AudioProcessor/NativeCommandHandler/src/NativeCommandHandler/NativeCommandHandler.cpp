/*
 * Looks up a command's name in the handler's table and calls what it finds, and sends promise
 * messages to the page. The promise functions are static and use only their arguments, so a
 * command can call them later without its context.
 */
#include "NativeCommandHandler/NativeCommandHandler.h"

#include "Log/ScopeLogger.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/PageScript.h"
#include "Webview/IWebview.h"

void NativeCommandHandlerFunctionMap::append(const std::map<std::string, NativeCommandFunction>& functions)
{
    for (const auto& [name, function] : functions)
        table.emplace(name, function);
}

const NativeCommandFunction* NativeCommandHandlerFunctionMap::find(const std::string& name) const
{
    const auto found = table.find(name);
    // An entry holding an empty function counts as missing, since calling it would throw
    // std::bad_function_call.
    return found != table.end() && found->second ? &found->second : nullptr;
}

void NativeCommandHandler::processCommand(NativeContext& context)
{
    const NativeCommandFunction* function = functions.find(context.command);
    if (function == nullptr)
    {
        VLM_LOG(kVlmLogError, "func is null. func = %s", context.command.c_str());
        return;
    }
    (*function)(context);
}

void NativeCommandHandler::keepPromise(IWebview* webview, int id)
{
    if (webview != nullptr)
        webview->evaluateScript(vlm::page::keepPromise(id));
}

void NativeCommandHandler::performPromiseAction(IWebview* webview, const std::string& action, int id,
                                                const Json::Value& value)
{
    const ScopeLogger scope(__FILE__, __LINE__, "performPromiseAction");
    const std::string script = vlm::page::promiseAction(id, action, value);
    // Logged before the null check, so the script shows in the log even when there is no web view
    // to run it.
    VLM_LOG(kVlmLogLog, "execute script: %s", script.c_str());
    if (webview != nullptr)
        webview->evaluateScript(script);
}
