#pragma once

#include "NativeCommandHandler/NativeCommandHandler.h"

#include <json/json.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

class IWebview;
class VlmAudioProcessor;
class ICommandEditor;

// The single entry of every command, from the page, the command socket or
// native code. A command is "<prefix>.<name>" with JSON parameters and one
// JSON result. The router offers it, in this order, to:
//   1. the handler registered for its prefix (text before the first dot);
//   2. the "Native." commands, when the prefix is "Native";
//   3. the built-in commands, compared by the whole text;
// and otherwise logs "error. cmd = <command>" and leaves the result null.
// Every command runs inside the guard (CommandGuard.h): an exception is
// logged with the command's name and the result is null.
//
// Threads: page and socket commands arrive on the message thread and run
// there, synchronously. Commands of the prefix "Window" always run on the
// message thread; other handlers that must, re-enter with RunInMessageLoop.
class CommandRouter
{
public:
    // A set of commands offered after the handlers; answers true when it
    // knew the command (whether or not it wrote a result).
    using CommandSet = std::function<bool(const std::string& command, const Json::Value& params, Json::Value& result)>;

    CommandRouter();
    ~CommandRouter();
    CommandRouter(const CommandRouter&) = delete;
    CommandRouter& operator=(const CommandRouter&) = delete;

    // What every NativeContext carries. `webview` answers the current web
    // view (null until the page exists).
    void setContext(VlmAudioProcessor* processor, ICommandEditor* editor, std::function<IWebview*()> webview);
    void setNativeCommands(CommandSet commands) { nativeCommands = std::move(commands); }
    void setBuiltInCommands(CommandSet commands) { builtInCommands = std::move(commands); }

    // Registers the handler of a prefix for the router's whole life and
    // answers it, so that the caller can set its members. A prefix is
    // registered once; a second registration is refused (null).
    template <class Handler>
    Handler* add(const std::string& prefix, std::unique_ptr<Handler> handler)
    {
        Handler* raw = handler.get();
        return addHandler(prefix, std::move(handler)) ? raw : nullptr;
    }
    NativeCommandHandler* handler(const std::string& prefix) const;

    // The page's form: parses the parameters (an unreadable or empty text
    // gives what the reader made of it, null for nothing) and answers the
    // result as styled JSON text ("null" and a line break for none).
    std::string executeNativeCommand(const std::string& command, const std::string& paramsText);
    // The router proper.
    void executeNativeCommand(const std::string& command, const Json::Value& params, Json::Value& result);
    // Step 1 alone: true when a registered handler took the command.
    bool executeNativeCommandByHandler(const std::string& command, const Json::Value& params, Json::Value& result);
    // Runs the whole router for `command` on the message thread and returns
    // when it has finished (directly on the message thread).
    void RunInMessageLoop(const std::string& command, const Json::Value& params, Json::Value& result);

private:
    bool addHandler(const std::string& prefix, std::unique_ptr<NativeCommandHandler> handler);
    void route(const std::string& command, const Json::Value& params, Json::Value& result);

    std::map<std::string, std::unique_ptr<NativeCommandHandler>> handlers;
    VlmAudioProcessor* processor = nullptr;
    ICommandEditor* editor = nullptr;
    std::function<IWebview*()> webview;
    CommandSet nativeCommands;
    CommandSet builtInCommands;
};
