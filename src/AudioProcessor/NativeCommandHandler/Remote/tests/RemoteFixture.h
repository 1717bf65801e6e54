#pragma once

#include "EditorFixture.h"
#include "ProgramTempHome.h"
#include "Remote/RemoteNativeCommandHandler.h"
#include "SimulatedHead.h"

#include <string>
#include <vector>

// The editor on a recording page, with the "Remote" handler reachable.
struct RemoteFixture : EditorFixture
{
    Json::Value remote(const std::string& name, const Json::Value& params = Json::Value())
    {
        return call("Remote." + name, params);
    }
    RemoteNativeCommandHandler& handler()
    {
        return *static_cast<RemoteNativeCommandHandler*>(editor->router().handler("Remote"));
    }
    // Joins every worker started so far: what they sent has been sent.
    std::vector<std::string> scriptsAfterWorkers()
    {
        handler().endWorkers();
        return page->takeScripts();
    }
    static Json::Value slot(int type, int model)
    {
        Json::Value params(Json::objectValue);
        params["type"] = type;
        params["model"] = model;
        return params;
    }
};
