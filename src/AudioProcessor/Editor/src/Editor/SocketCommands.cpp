#include "Editor/SocketCommands.h"

#include "ChainCommands/PageSender.h"
#include "Editor/VlmAudioEditor.h"
#include "NativeCommandHandler/PageScript.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vlm::editor
{
namespace
{
// Every command of these handlers, except the ones below.
constexpr std::array<std::string_view, 8> kAllowedPrefixes = {
    "Remote", "Fx", "SigPath", "NoiseGate", "Cab", "AudioProcessorManager", "InputStage", "OutputStage",
};
// They take a path or an address from the caller, or (the outcome of a pack
// import) what is the page's to show.
constexpr std::array<std::string_view, 3> kRefused = {
    "AudioProcessorManager.ImportPackFile",
    "AudioProcessorManager.downloadPreset",
    "AudioProcessorManager.TakePackImportOutcome",
};
constexpr std::array<std::string_view, 5> kAllowedCommands = {
    "Native.Is64bitCpuArch", "Native.IsRetinaDisplay", "DSP.getInfo", "AppModel.serializeToJson",
    "Payment.getServerUrls",
};

bool contains(const auto& table, std::string_view text)
{
    return std::find(table.begin(), table.end(), text) != table.end();
}

// A block exchanged by a local program: the page points the amp face's
// knobs of the block that left at the one that took its place, as after an
// exchange of its own ('sigpath.blockExchanged' {"fromId", "toId"}).
void tellPageOfBlockExchange(const VlmAudioEditor& editor, const std::string& command, const Json::Value& params,
                             const Json::Value& result)
{
    if (command != "AudioProcessorManager.ChangeBlockFxWithId" || !params.isObject() || !result.isInt()
        || result.asInt() < 0)
        return;
    Json::Value exchange(Json::objectValue);
    exchange["fromId"] = params.get("fromId", "");
    exchange["toId"] = params.get("toId", "");
    editor.notifyPage(vlm::page::notify("sigpath.blockExchanged", exchange));
}
} // namespace

bool socketMayRun(const std::string& command, const Json::Value& params)
{
    if (contains(kRefused, command))
        return false;
    // The firmware image comes from the application or an address the page gave.
    if (command == "Remote.UpdateFirmware" && !params.isNull() && !(params.isString() && params.asString().empty()))
        return false;
    if (contains(kAllowedCommands, command))
        return true;
    const std::size_t dot = command.find('.');
    return dot != std::string::npos && dot + 1 < command.size()
        && contains(kAllowedPrefixes, std::string_view(command).substr(0, dot));
}

bool runSocketCommand(VlmAudioEditor& editor, const std::string& command, const Json::Value& params,
                      Json::Value& result)
{
    if (!socketMayRun(command, params))
        return false;
    const vlm::commands::OutsideCaller outside;
    editor.executeNativeCommand(command, params, result);
    tellPageOfBlockExchange(editor, command, params, result);
    return true;
}
} // namespace vlm::editor
