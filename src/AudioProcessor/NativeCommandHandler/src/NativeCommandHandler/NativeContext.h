#pragma once

#include <json/json.h>

#include <string>

class VlmAudioProcessor;
class ICommandEditor;
class IWebview;

// One command's context, built on the router's stack and valid only during
// the call; it owns nothing.
struct NativeContext
{
    VlmAudioProcessor* processor = nullptr;
    ICommandEditor* editor = nullptr;
    // Null until the page exists.
    IWebview* webview = nullptr;
    // The command name after the prefix and the first dot (may hold dots).
    std::string command;
    const Json::Value* params = nullptr;
    // Left null by a command with nothing to answer.
    Json::Value* result = nullptr;
};
