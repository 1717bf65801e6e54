#pragma once

#include "AudioProcessorManager/PageStore.h"
#include "NativeCommandHandler/NativeCommandHandler.h"

#include <json/json.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class Amp2Model;
class AppModel;
class PanelModel;
class PresetManager;
class ICommandEditor;
class VlmAudioProcessor;

namespace vlm::mivo
{
class IAudioProcessorManager;
}

// The "AudioProcessorManager" commands: the page's amp browser, preset menus,
// amp editor, preview, settings and block exchange. The library work is the
// amp library service's (PresetManager); this handler picks the operation,
// shapes the answer, sends the page's notices and, with a device connected,
// the uploads that go with loading, saving, moving and previewing. See
// docs/COMMANDS.md.
//
// Threads: every command runs on the message thread; "GetPresetInfosAsync"
// and "ImportPackFile" finish on workers, which the destructor stops (an
// import ends after the amp it is filing) and waits for.
class AudioProcessorManagerNativeCommandHandler : public NativeCommandHandler
{
public:
    AudioProcessorManagerNativeCommandHandler();
    ~AudioProcessorManagerNativeCommandHandler() override;

    // Not owned; the editor sets them right after construction.
    VlmAudioProcessor* processor = nullptr;
    ICommandEditor* editor = nullptr;
    vlm::mivo::IAudioProcessorManager* engine = nullptr;

    // ---- used by the commands only ----
    Json::Value getPresetInfo(const std::string& categoryFolder, const std::string& ampId);
    std::string getDataUrlOfAmpIcon(const std::string& ampId);
    void preChangeBlock(std::string& fromId, std::string& toId);

private:
    // ---- application facts, engine switches, settings ----
    void appVersion(NativeContext& c);
    void osVersion(NativeContext& c);
    void hostVersion(NativeContext& c);
    void hostName(NativeContext& c);
    void isActive(NativeContext& c);
    void activate(NativeContext& c);
    void deactivate(NativeContext& c);
    void setOutputMuteState(NativeContext& c);
    void activateAutoMuteInput(NativeContext& c);
    void deactivateAutoMuteInput(NativeContext& c);
    void hasAmpMatchData(NativeContext& c);
    void setSystemParam(NativeContext& c);
    void getSysSettings(NativeContext& c);
    void saveSettings(NativeContext& c);
    void getBottomBar(NativeContext& c);
    void setBottomBar(NativeContext& c);
    void changeBlockFxWithId(NativeContext& c);
    void storeDataToDisk(NativeContext& c);
    void getDataFromDisk(NativeContext& c);
    void enterPanelStyleSetting(NativeContext& c);
    void applyPanelStyleSetting(NativeContext& c);
    void setTempPresetName(NativeContext& c);
    void getTempPresetName(NativeContext& c);
    void clearTempPresetName(NativeContext& c);
    void isNeedToAutoMuteInput(NativeContext& c);
    void appFormat(NativeContext& c);
    void saveGeneralPAMessageInfo(NativeContext& c);
    void loadGeneralPAMessageInfo(NativeContext& c);

    // ---- library queries ----
    void getFactoryDefaultAmps(NativeContext& c);
    void getCustomAmps(NativeContext& c);
    void presetExists(NativeContext& c);
    void pathOfAmp(NativeContext& c);
    void nameOfAmp(NativeContext& c);
    void categoryOfAmp(NativeContext& c);
    void getAmpIdWithPos(NativeContext& c);
    void changeAmpOrder(NativeContext& c);
    void dataUrlOfAmpIcon(NativeContext& c);
    void getPresetInfoCommand(NativeContext& c);
    void getPresetInfosAsync(NativeContext& c);
    void idOfCurrentPreset(NativeContext& c);
    void idOfFirstAvailablePreset(NativeContext& c);
    void getAmpData(NativeContext& c);
    void getActiveBlocks(NativeContext& c);
    void isFirstTimeShowHWSync(NativeContext& c);

    // ---- the current amp ----
    void currentAmpIsCustom(NativeContext& c);
    void getOpenAmp(NativeContext& c);
    void currentAmpIsDownloaded(NativeContext& c);
    void categoryOfCurrentAmp(NativeContext& c);
    void displayNameOfCurrentAmp(NativeContext& c);
    void setNameOfCurrentAmp(NativeContext& c);
    void panelOfAmp(NativeContext& c);
    void panelOfCurrentAmp(NativeContext& c);
    void setPanelOfCurrentAmp(NativeContext& c);
    void setKnobsOfCurrentAmp(NativeContext& c);
    void currentCabImage(NativeContext& c);

    // ---- loading, saving, copying, moving, deleting ----
    void loadPreset(NativeContext& c);
    void copyPreset(NativeContext& c);
    // A place in "toCategory"'s list read from `key`; without the key,
    // `absent` (-1: the end), or refused when it is kPlaceRequired.
    static constexpr int kPlaceRequired = -2;
    std::optional<int> placeInCategory(const Json::Value& params, const char* key, int absent);
    void savePreset(NativeContext& c);
    void saveAsPreset(NativeContext& c);
    void movePreset(NativeContext& c);
    void deletePreset(NativeContext& c);
    void renamePreset(NativeContext& c);

    // ---- preview and the preset-sharing service ----
    void isPreviewingPreset(NativeContext& c);
    void downloadPreset(NativeContext& c);
    void previewPreset(NativeContext& c);
    void stopPreviewPreset(NativeContext& c);

    // ---- local block presets, import, migration ----
    void getLocalPresets(NativeContext& c);
    void loadLocalPreset(NativeContext& c);
    void saveLocalPreset(NativeContext& c);
    void deleteLocalPreset(NativeContext& c);
    void renameLocalPreset(NativeContext& c);
    void importPackFile(NativeContext& c);
    void takePackImportOutcome(NativeContext& c);
    void migrateAmp1Presets(NativeContext& c);

    // ---- helpers ----
    PresetManager& library() const;
    AppModel& appModel() const;
    Amp2Model& currentAmp() const;
    PanelModel& currentPanel() const;
    void notifyPage(const std::string& script) const;
    void setPreviewing(bool previewing);
    bool previewing() const;
    // What ends with a preview, however it ends (stopped, another amp
    // opened): the root model's "previewing" and, while this handler lives,
    // the page's notice.
    std::function<void()> previewEnded();
    bool moveToDevice(const Json::Value& params);
    void uploadBlockAfterExchange(const std::string& fromId, const std::string& toId);
    void joinFinishedWorkers();

    // Held by "LoadPreset" for its whole run.
    std::mutex loadPresetMutex;
    // The panel saved by "EnterPanelStyleSetting"; a session is open while it is not empty.
    Json::Value panelStyleBackup;
    std::string tempPresetName;
    // The player's amp, uploaded back to the device's preview slot when a
    // preview there stops. Without a device the amp document keeps it, with
    // the preview (Amp2Model's trial).
    Json::Value t3Backup;
    // Gone with the handler: a preview that outlives it tells no page.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    bool stoppingPreview = false;
    PageStore pageStore;
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex workersLock;
    std::vector<Worker> workers;
    // Set when the handler goes: a running pack import stops.
    std::shared_ptr<std::atomic<bool>> closing = std::make_shared<std::atomic<bool>>(false);
    // One pack import at a time.
    std::shared_ptr<std::atomic<bool>> importing = std::make_shared<std::atomic<bool>>(false);
    // The answer of the last pack import until the page takes it: a page
    // loaded again meanwhile (a factory reset reloads it) still shows it.
    struct ImportOutcome
    {
        std::mutex lock;
        Json::Value answer;
    };
    std::shared_ptr<ImportOutcome> importOutcome = std::make_shared<ImportOutcome>();
};
