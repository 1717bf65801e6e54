#pragma once

#include "NativeCommandHandler/NativeContext.h"

#include <json/json.h>

#include <functional>
#include <map>
#include <string>

class IWebview;

using NativeCommandFunction = std::function<void(NativeContext&)>;

// A handler's commands by exact, case-sensitive name.
class NativeCommandHandlerFunctionMap
{
public:
    // Adds every entry; a name already present keeps its first callable.
    void append(const std::map<std::string, NativeCommandFunction>& functions);
    // The callable of a name, null when there is none.
    const NativeCommandFunction* find(const std::string& name) const;

private:
    std::map<std::string, NativeCommandFunction> table;
};

// Base of every command handler. A handler fills its table in its
// constructor (lambdas or bound member functions handed to `append`) and
// keeps the objects it works on in members of its own, which the editor sets
// right after constructing it. Commands may throw: the router's guard logs
// the exception with the command's name and answers null.
class NativeCommandHandler
{
public:
    virtual ~NativeCommandHandler() = default;

    // Runs the command named by context.command. An unknown name logs
    // "func is null. func = <name>" as an error and leaves the result alone.
    void processCommand(NativeContext& context);

    // "Native.keepPromise(<id>)": keeps the page's promise open. Any thread.
    static void keepPromise(IWebview* webview, int id);
    // "Native.promiseAction(<id>,<action>,<value>)". Any thread.
    static void performPromiseAction(IWebview* webview, const std::string& action, int id, const Json::Value& value);

protected:
    // A member function of the handler as a table entry.
    template <class Handler>
    static NativeCommandFunction memberCommand(Handler* handler, void (Handler::*command)(NativeContext&))
    {
        return [handler, command](NativeContext& context) { (handler->*command)(context); };
    }

    NativeCommandHandlerFunctionMap functions;
};
