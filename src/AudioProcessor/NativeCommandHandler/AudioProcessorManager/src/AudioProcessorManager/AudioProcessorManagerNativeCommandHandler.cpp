/*
 * Connects the page's command names to the handler's methods and holds the helpers those methods
 * share. The constructor fills the table; at run time an entry calls its method, which reaches the
 * library or the models through the accessors below, and these start from the processor pointer.
 * The rest manages the worker threads: joinFinishedWorkers clears out those that are done, and the
 * destructor raises the closing flag and waits for the others. Both take workersLock before they
 * touch the worker list.
 */
#include "AudioProcessorManager/AudioProcessorManagerNativeCommandHandler.h"

#include "NativeCommandHandler/CommandEditor.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/AppModel.h"
#include "VlmModel/PanelModel.h"
#include "VlmModel/ProjectModel.h"

#include <stdexcept>

// Runs while processor, editor and engine are still null, so it may just register the commands and
// not call any. A new command needs a declaration in the class, a body and a row in this table.
AudioProcessorManagerNativeCommandHandler::AudioProcessorManagerNativeCommandHandler()
{
    using Self = AudioProcessorManagerNativeCommandHandler;
    // Turns a method pointer into a callable for the table: the entry "AppVersion" ends up calling
    // this->appVersion(context).
    const auto bind = [this](void (Self::*command)(NativeContext&)) {
        // Captures by value, because `command` is gone once bind returns while the entry lives on
        // in the table. The captured `this` ties the entries to this one object, which therefore
        // must stay where it is.
        return [this, command](NativeContext& context) { (this->*command)(context); };
    };
    // The whole table, in the page's registration order.
    functions.append({
        {"AppVersion", bind(&Self::appVersion)},
        {"OSVersion", bind(&Self::osVersion)},
        {"HostVersion", bind(&Self::hostVersion)},
        {"HostName", bind(&Self::hostName)},
        {"IsActive", bind(&Self::isActive)},
        {"Activate", bind(&Self::activate)},
        {"Deactivate", bind(&Self::deactivate)},
        {"SetOutputMuteState", bind(&Self::setOutputMuteState)},
        {"ActivateAutoMuteInput", bind(&Self::activateAutoMuteInput)},
        {"DeactivateAutoMuteInput", bind(&Self::deactivateAutoMuteInput)},
        {"HasAmpMatchData", bind(&Self::hasAmpMatchData)},
        {"SetSystemParam", bind(&Self::setSystemParam)},
        {"GetSysSettings", bind(&Self::getSysSettings)},
        {"SaveSettings", bind(&Self::saveSettings)},
        {"isPreviewingPreset", bind(&Self::isPreviewingPreset)},
        {"downloadPreset", bind(&Self::downloadPreset)},
        {"PreviewPreset", bind(&Self::previewPreset)},
        {"StopPreviewPreset", bind(&Self::stopPreviewPreset)},
        {"IsFirstTimeShowHWSync", bind(&Self::isFirstTimeShowHWSync)},
        {"pathOfAmp", bind(&Self::pathOfAmp)},
        {"GetAmpData", bind(&Self::getAmpData)},
        {"GetActiveBlocks", bind(&Self::getActiveBlocks)},
        {"GetFactoryDefaultAmps", bind(&Self::getFactoryDefaultAmps)},
        {"GetCustomAmps", bind(&Self::getCustomAmps)},
        {"CurrentAmpIsCustom", bind(&Self::currentAmpIsCustom)},
        {"CurrentAmpIsDownloaded", bind(&Self::currentAmpIsDownloaded)},
        {"GetOpenAmp", bind(&Self::getOpenAmp)},
        {"NameOfAmp", bind(&Self::nameOfAmp)},
        {"PanelOfAmp", bind(&Self::panelOfAmp)},
        {"PanelOfCurrentAmp", bind(&Self::panelOfCurrentAmp)},
        {"SetPanelOfCurrentAmp", bind(&Self::setPanelOfCurrentAmp)},
        {"SetKnobsOfCurrentAmp", bind(&Self::setKnobsOfCurrentAmp)},
        {"DisplayNameOfCurrentAmp", bind(&Self::displayNameOfCurrentAmp)},
        {"CategoryOfCurrentAmp", bind(&Self::categoryOfCurrentAmp)},
        {"CategoryOfAmp", bind(&Self::categoryOfAmp)},
        {"GetAmpIdWithPos", bind(&Self::getAmpIdWithPos)},
        {"ChangeAmpOrder", bind(&Self::changeAmpOrder)},
        {"SetNameOfCurrentAmp", bind(&Self::setNameOfCurrentAmp)},
        {"CurrentCabImage", bind(&Self::currentCabImage)},
        {"DataUrlOfAmpIcon", bind(&Self::dataUrlOfAmpIcon)},
        {"GetPresetInfosAsync", bind(&Self::getPresetInfosAsync)},
        {"GetPresetInfo", bind(&Self::getPresetInfoCommand)},
        {"LoadPreset", bind(&Self::loadPreset)},
        {"CopyPreset", bind(&Self::copyPreset)},
        {"SavePreset", bind(&Self::savePreset)},
        {"SaveAsPreset", bind(&Self::saveAsPreset)},
        {"MovePreset", bind(&Self::movePreset)},
        {"DeletePreset", bind(&Self::deletePreset)},
        {"RenamePreset", bind(&Self::renamePreset)},
        {"PresetExists", bind(&Self::presetExists)},
        {"idOfCurrentPreset", bind(&Self::idOfCurrentPreset)},
        {"IdOfFirstAvailablePreset", bind(&Self::idOfFirstAvailablePreset)},
        {"GetLocalPresets", bind(&Self::getLocalPresets)},
        {"LoadLocalPreset", bind(&Self::loadLocalPreset)},
        {"SaveLocalPreset", bind(&Self::saveLocalPreset)},
        {"DeleteLocalPreset", bind(&Self::deleteLocalPreset)},
        {"RenameLocalPreset", bind(&Self::renameLocalPreset)},
        {"GetBottomBar", bind(&Self::getBottomBar)},
        {"SetBottomBar", bind(&Self::setBottomBar)},
        {"ChangeBlockFxWithId", bind(&Self::changeBlockFxWithId)},
        {"isDebug", [](NativeContext& c) { *c.result = false; }},
        {"ImportPackFile", bind(&Self::importPackFile)},
        {"TakePackImportOutcome", bind(&Self::takePackImportOutcome)},
        {"MigrateAmp1Presets", bind(&Self::migrateAmp1Presets)},
        {"StoreDataToDisk", bind(&Self::storeDataToDisk)},
        {"GetDataFromDisk", bind(&Self::getDataFromDisk)},
        {"IsStandaloneMode", [](NativeContext& c) { *c.result = true; }},
        {"EnterPanelStyleSetting", bind(&Self::enterPanelStyleSetting)},
        {"ApplyPanelStyleSetting", bind(&Self::applyPanelStyleSetting)},
        {"SetTempPresetName", bind(&Self::setTempPresetName)},
        {"GetTempPresetName", bind(&Self::getTempPresetName)},
        {"ClearTempPresetName", bind(&Self::clearTempPresetName)},
        {"IsNeedToAutoMuteInput", bind(&Self::isNeedToAutoMuteInput)},
        {"AppFormat", bind(&Self::appFormat)},
        {"SaveGeneralPAMessageInfo", bind(&Self::saveGeneralPAMessageInfo)},
        {"LoadGeneralPAMessageInfo", bind(&Self::loadGeneralPAMessageInfo)},
    });
}

AudioProcessorManagerNativeCommandHandler::~AudioProcessorManagerNativeCommandHandler()
{
    // The workers use this handler: they end before it goes.
    closing->store(true);
    // The list is swapped out under the lock and joined outside it, so the lock is not held during
    // a wait that can last as long as a worker's current task.
    std::vector<Worker> running;
    {
        const std::lock_guard<std::mutex> scope(workersLock);
        running.swap(workers);
    }
    // Finished workers are joined too, since destroying a std::thread that is still joinable
    // terminates the program. Members are destroyed after this body, so a worker can still use
    // them until its join returns.
    for (Worker& worker : running)
        worker.thread.join();
}

// Keeps the list from growing with threads that have ended. It does not wait for running work: a
// worker is joined just when its done flag is set, so the join lasts no longer than the thread's
// last steps.
void AudioProcessorManagerNativeCommandHandler::joinFinishedWorkers()
{
    const std::lock_guard<std::mutex> scope(workersLock);
    for (auto it = workers.begin(); it != workers.end();)
    {
        if (!it->done->load())
        {
            // Steps on in this branch alone; after a removal, erase already returns the next
            // worker.
            ++it;
            continue;
        }
        // Has to come before the erase. Erasing moves the later workers down one place, and
        // assigning to a std::thread that is still joinable terminates the program.
        it->thread.join();
        it = workers.erase(it);
    }
}

// Throws when no processor has been set, so a caller needs no null check of its own. The reference
// belongs to the processor and must not outlive it.
PresetManager& AudioProcessorManagerNativeCommandHandler::library() const
{
    if (processor == nullptr)
        throw std::logic_error("the handler has no processor");
    return processor->getPresetManager();
}

AppModel& AudioProcessorManagerNativeCommandHandler::appModel() const
{
    if (processor == nullptr)
        throw std::logic_error("the handler has no processor");
    return processor->GetAppModel();
}

// Looked up afresh on each call, from the root model through the project to the amp. Both steps
// are dereferenced unchecked, so the model must hold a project with an amp.
Amp2Model& AudioProcessorManagerNativeCommandHandler::currentAmp() const
{
    return *appModel().project()->amp2();
}

PanelModel& AudioProcessorManagerNativeCommandHandler::currentPanel() const
{
    return *currentAmp().panel();
}

// Without an editor there is no page to tell, and the notice is dropped rather than kept for
// later.
void AudioProcessorManagerNativeCommandHandler::notifyPage(const std::string& script) const
{
    if (editor != nullptr)
        editor->notifyPage(script);
}

// Answers from the current amp's trial, not from the "previewing" value that setPreviewing writes,
// so the two have to be kept in step by whoever starts or ends a preview.
bool AudioProcessorManagerNativeCommandHandler::previewing() const
{
    return currentAmp().trialKind() == AmpTrialKind::preview;
}

// Writes the value on the root model; the amp's trial is not changed here.
void AudioProcessorManagerNativeCommandHandler::setPreviewing(bool value)
{
    appModel().set("previewing", __VlmValue__<bool>(value), nullptr);
}
