#pragma once

#include "Editor/InputMeter.h"
#include "NativeCommandHandler/OutsidePathPolicy.h"
#include "Update/UpdateService.h"

#include <json/json.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

class VlmAudioEditor;

// The commands the router answers itself after the handlers: the "Native."
// commands (message box, opening an address, processor and display
// questions) and the built-ins, compared by their whole text (library
// information, the application-state document, levels and meters, updates,
// keys and clipboard, alerts, the factory reset and the endpoint set). Each
// runs on its caller's thread (the message thread for page and socket
// commands).
class BuiltInCommands
{
public:
    explicit BuiltInCommands(VlmAudioEditor& editor);
    ~BuiltInCommands();

    // True when the command is one of these (whether or not it answered).
    bool runNative(const std::string& command, const Json::Value& params, Json::Value& result);
    bool run(const std::string& command, const Json::Value& params, Json::Value& result);

    const InputMeter& inputMeter() const { return meter; }

private:
    using Command = std::function<void(const Json::Value& params, Json::Value& result)>;
    static bool runFrom(const std::map<std::string, Command>& table, const std::string& command,
                        const Json::Value& params, Json::Value& result);
    void addNativeCommands();
    void addBuiltIns();
    void inputMaxVolume(const Json::Value& params, Json::Value& result);
    void outputMaxVolume(Json::Value& result);
    void open(const Json::Value& params);
    void factoryReset();

    VlmAudioEditor& editor;
    std::map<std::string, Command> nativeCommands;
    std::map<std::string, Command> builtIns;
    InputMeter meter;
    const OutsidePathPolicy productFolders;
    std::unique_ptr<vlm::update::UpdateService> updates;
};
