/*
 * Answers the page's commands for application facts, engine switches, settings, the bottom bar,
 * panel style editing and small stored values. A command reads its arguments from c.params and
 * puts its answer in c.result; one that writes nothing leaves the result as it came in. Engine
 * commands go through engineOf, which throws without an engine, while those that need the editor
 * skip that part when there is none. Entering and applying a panel style are a pair that shares
 * panelStyleBackup.
 */
#include "AudioProcessorManager/AudioProcessorManagerNativeCommandHandler.h"
#include "AudioProcessorManager/CommandParams.h"
#include "AudioProcessorManager/HostFacts.h"

#include "Device/ShellGlobals.h"
#include "Device/VlmChannelRemappingAudioSource.h"
#include "Engine/IAudioProcessorManager.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/AppModel.h"
#include "VlmModel/BottomBarModel.h"
#include "VlmModel/DocumentText.h"
#include "VlmModel/PanelModel.h"
#include "utility/PluginHostType.h"
#include "utility/VlmBuildInfo.h"

#include <stdexcept>

namespace
{
// The engine pointer is null until it is set from outside after construction. A command that comes
// too early ends in an exception instead of a null dereference.
vlm::mivo::IAudioProcessorManager& engineOf(vlm::mivo::IAudioProcessorManager* engine)
{
    if (engine == nullptr)
        throw std::logic_error("the handler has no engine");
    return *engine;
}

// Saving and loading both take the path from here, so they cannot drift apart.
std::string generalPAMessageSavePath()
{
    return ProductHelper::pathConcat(MivoAmp2HelperInstance().docPath(), ".paMessageInfo");
}
} // namespace

using vlm::ampcommands::boolParam;
using vlm::ampcommands::intParam;

void AudioProcessorManagerNativeCommandHandler::appVersion(NativeContext& c)
{
    *c.result = VlmBuildInfo::pluginVersion();
}

void AudioProcessorManagerNativeCommandHandler::osVersion(NativeContext& c)
{
    *c.result = juce::SystemStats::getOperatingSystemName().toStdString();
}

// Worked out from the path of the host program, as the host's name is below.
void AudioProcessorManagerNativeCommandHandler::hostVersion(NativeContext& c)
{
    *c.result = vlm::ampcommands::hostVersionOfPath(PluginHostType::getHostPath());
}

void AudioProcessorManagerNativeCommandHandler::hostName(NativeContext& c)
{
    *c.result = vlm::ampcommands::hostNameOfPath(PluginHostType::getHostPath());
}

void AudioProcessorManagerNativeCommandHandler::isActive(NativeContext& c)
{
    *c.result = engineOf(engine).IsActive();
}

void AudioProcessorManagerNativeCommandHandler::activate(NativeContext&)
{
    engineOf(engine).Activate();
}

void AudioProcessorManagerNativeCommandHandler::deactivate(NativeContext&)
{
    engineOf(engine).Deactivate();
}

void AudioProcessorManagerNativeCommandHandler::setOutputMuteState(NativeContext& c)
{
    engineOf(engine).setOutputMuteState(boolParam(*c.params, "enable"));
}

// Sets a fixed state and keeps no count: one deactivate undoes any number of activates.
void AudioProcessorManagerNativeCommandHandler::activateAutoMuteInput(NativeContext&)
{
    engineOf(engine).setInputMuteState(true);
}

void AudioProcessorManagerNativeCommandHandler::deactivateAutoMuteInput(NativeContext&)
{
    engineOf(engine).setInputMuteState(false);
}

void AudioProcessorManagerNativeCommandHandler::hasAmpMatchData(NativeContext& c)
{
    *c.result = library().hasAmpMatchData(vlm::ampcommands::textParam(*c.params, "ampId"));
}

// The three values go to the engine in one call, so it sees one change and not three.
void AudioProcessorManagerNativeCommandHandler::setSystemParam(NativeContext& c)
{
    vlm::mivo::IAudioProcessorManager::SystemParam param;
    param.sampleRate = intParam(*c.params, "sampleRate");
    param.bufferSize = intParam(*c.params, "bufferSize");
    param.channels = intParam(*c.params, "channels");
    engineOf(engine).setSystemParam(param);
}

void AudioProcessorManagerNativeCommandHandler::getSysSettings(NativeContext& c)
{
    if (editor != nullptr)
        *c.result = editor->loadSettings();
}

void AudioProcessorManagerNativeCommandHandler::saveSettings(NativeContext& c)
{
    // Without an editor the answer has no "rc" at all, which differs from an "rc" of false for a
    // refused value.
    if (editor == nullptr)
        return;
    // The page shows why a value was refused; the stored settings stay.
    std::string refusal;
    const bool saved = editor->saveSettings(Json::Value(*c.params), &refusal);
    (*c.result)["rc"] = saved;
    if (!saved)
        (*c.result)["description"] = refusal;
}

void AudioProcessorManagerNativeCommandHandler::getBottomBar(NativeContext& c)
{
    *c.result = appModel().bottomBar()->serializeToJson();
    if (editor != nullptr)
        editor->repaintPageSoon();
}

void AudioProcessorManagerNativeCommandHandler::setBottomBar(NativeContext& c)
{
    appModel().bottomBar()->deserializeJson(*c.params);
}

void AudioProcessorManagerNativeCommandHandler::storeDataToDisk(NativeContext& c)
{
    // The const reference matters: on a const value, JsonCpp's [] gives null for a missing member
    // instead of adding it.
    const Json::Value& params = *c.params;
    // isObject comes first because JsonCpp rejects a text key on an array, string or number. A
    // missing "value" is not refused; it is stored as null.
    if (!params.isObject() || !params["key"].isString())
    {
        *c.result = false;
        return;
    }
    *c.result = pageStore.store(params["key"].asString(), params["value"]);
}

void AudioProcessorManagerNativeCommandHandler::getDataFromDisk(NativeContext& c)
{
    const Json::Value& params = *c.params;
    // A bad key leaves the result untouched, where storeDataToDisk answers false.
    if (params.isObject() && params["key"].isString())
        *c.result = pageStore.read(params["key"].asString());
}

void AudioProcessorManagerNativeCommandHandler::enterPanelStyleSetting(NativeContext& c)
{
    // Entering again replaces the backup with the panel as it is at that moment.
    panelStyleBackup = currentPanel().serializeToJson();
    *c.result = panelStyleBackup;
}

void AudioProcessorManagerNativeCommandHandler::applyPanelStyleSetting(NativeContext& c)
{
    // An empty backup means that no session is open, so nothing is changed and no result is
    // written.
    if (panelStyleBackup.empty())
    {
        VLM_LOG(kVlmLogLog, "style is empty");
        return;
    }
    VLM_LOG(kVlmLogLog, "param = %s", c.params->toStyledString().c_str());
    // The edits are already in the live panel, so "apply" true has nothing to do, and false puts
    // the saved panel back.
    if (!boolParam(*c.params, "apply"))
        currentPanel().deserializeJson(panelStyleBackup);
    // Ends the session, and must come after the restore that reads the backup. The answer below is
    // the panel as it now stands, restored or edited.
    panelStyleBackup.clear();
    *c.result = currentPanel().serializeToJson();
    VLM_LOG(kVlmLogLog, "result = %s", c.result->toStyledString().c_str());
}

void AudioProcessorManagerNativeCommandHandler::setTempPresetName(NativeContext& c)
{
    // Anything but a string empties the name.
    tempPresetName = c.params->isString() ? c.params->asString() : "";
}

void AudioProcessorManagerNativeCommandHandler::getTempPresetName(NativeContext& c)
{
    *c.result = tempPresetName;
}

void AudioProcessorManagerNativeCommandHandler::clearTempPresetName(NativeContext&)
{
    tempPresetName.clear();
}

void AudioProcessorManagerNativeCommandHandler::isNeedToAutoMuteInput(NativeContext& c)
{
    // Loaded once, so the null check and the call use the same pointer even if the global changes
    // in between. Without a source the answer is false.
    VlmChannelRemappingAudioSource* source = g_VlmChannelRemappingAudioSource.load();
    *c.result = source != nullptr && source->CheckDoesUseBuiltInInputDevice();
    VLM_LOG(kVlmLogLog, "IsNeedToAutoMuteInput: %s", c.result->toStyledString().c_str());
}

void AudioProcessorManagerNativeCommandHandler::appFormat(NativeContext& c)
{
    *c.result = vlm::ampcommands::appFormatName(VlmAudioProcessor::currentWrapperType);
}

void AudioProcessorManagerNativeCommandHandler::saveGeneralPAMessageInfo(NativeContext& c)
{
    const std::string path = generalPAMessageSavePath();
    // The folder has to exist before the file can be written into it.
    ProductHelper::createDirectoryAtPath(MivoAmp2HelperInstance().docPath());
    ProductHelper::writeJsonToFile(*c.params, path);
}

void AudioProcessorManagerNativeCommandHandler::loadGeneralPAMessageInfo(NativeContext& c)
{
    // Parsed into a local value, so a failed read leaves nothing of it in the answer. The caller
    // then gets an object with an "error" text.
    Json::Value parsed;
    if (parseDocumentFile(generalPAMessageSavePath(), parsed))
    {
        *c.result = parsed;
        return;
    }
    (*c.result)["error"] = "invalid JSON format";
}
