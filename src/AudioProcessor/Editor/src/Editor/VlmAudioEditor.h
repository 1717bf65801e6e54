#pragma once

#include "Editor/EditorServices.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "NativeCommandHandler/CommandRouter.h"
#include "NativeCommandHandler/OutsidePathPolicy.h"
#include "Processor/ProcessorEditor.h"
#include "Webview/IWebview.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <json/json.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AutomationNotifier;
class BlockModel;
class DeviceContext;
class EditorDeviceLink;
class BuiltInCommands;
class IRLoaderNativeCommandHandler;
class VlmAudioProcessor;
namespace vlm
{
class DeviceEventHandler;
class VlmIPCPipeServer;
}

// The command socket's name.
inline const char* const mivoAmpIPCServerName = "Mivo Amp Standalone";

// The processor's one editor: fills the window (860 x 624) and hosts the
// page. It owns the command router with every handler, the built-in and
// "Native." commands, the web view (made by the services' factory 50 ms
// after construction), the host-automation notices and the settings
// documents. See docs/COMMANDS.md.
//
// Threads: everything runs on the message thread, except
// notifyDawParamsChanged (the host's parameter thread), the device relay
// (the device threads) and the notices worker threads post through the web
// view (evaluateScript posts and never waits).
class VlmAudioEditor : public juce::AudioProcessorEditor,
                       public IProcessorEditor,
                       public ICommandEditor,
                       public IWebviewDelegate,
                       private juce::Timer
{
public:
    // The focus cause the window sends when it becomes or stops being the
    // active window; JUCE's own causes (mouse, tab key, direct) never carry it.
    static constexpr auto kFocusChangedByWindowActivation = static_cast<FocusChangeType>(3);
    static constexpr int kWidth = 860;
    static constexpr int kHeight = 624;
    inline static const std::string kDefaultAmpId = "5FD68088-39A3-4A76-A422-F3EA6D8ED68A";

    VlmAudioEditor(VlmAudioProcessor& processor, EditorServices services);
    ~VlmAudioEditor() override;

    // ---- the router (Native and built-in commands after the handlers) ----
    // The page's commands; after each the page hears of any stored document
    // that was reset to its defaults.
    std::string executeNativeCommand(const std::string& command, const std::string& paramsJson) override;
    void executeNativeCommand(const std::string& command, const Json::Value& params, Json::Value& result);
    void RunInMessageLoop(const std::string& command, const Json::Value& params, Json::Value& result) override;
    // Handlers register here: router().add("Prefix", std::make_unique<Handler>()).
    CommandRouter& router() { return commandRouter; }
    OutsidePathPolicy& pathPolicy() override { return outsidePaths; }
    const EditorServices& services() const { return editorServices; }
    // ---- the desktop services, as the handlers use them ----
    IFileChooser* fileChooser() const override { return editorServices.fileChooser.get(); }
    bool startProcess(const juce::StringArray& arguments) const override;
    void copyToClipboard(const std::string& text) const override;

    VlmAudioProcessor* getProcessor() const override { return &owner; }
    // Null until the page exists.
    IWebview* webview() const override { return view.load(); }

    // ---- page notices (dropped while there is no page) ----
    void notifyPage(const std::string& script) const override;
    void notifyBottomBarChanged() const;
    void alertUserSourceInputError() const;
    void alertUserTargetInputError() const;
    void showAlertMessage(const std::string& text) const override;
    void refreshPreset() const;
    // Repaints the page once, a second after the last call.
    void repaintPageSoon() override { startTimer(1000); }
    LaterCall laterOnMessageThread() const override;

    // ---- IProcessorEditor ----
    juce::Component& component() override { return *this; }
    void setIsEditorVisible(bool visible) override;
    bool getIsEditorVisible() const override { return editorVisible; }
    void notifyDawParamsChanged(int index, float value) override;
    void stateInformationLoaded() override;
    void checkLibraryChanged() override { focusGained(kFocusChangedByWindowActivation); }
    void LoadLastLocalPresetIfNeed() override;
    // 'Standalone.deviceChanged' with VlmAudioDevice::getDeviceState().
    void audioDeviceChanged() override;

    // ---- settings ----
    Json::Value loadSettings() override;
    // False, with the reason in `refusal`, when a value does not fit its
    // menu item (the stored file stays) or the file cannot be written.
    bool saveSettings(const Json::Value& document, std::string* refusal = nullptr) override;
    Json::Value userSettings() const override;
    static std::string settingsJsonPathInBundle();
    static std::string settingsJsonPathInDoc();

    // ---- amps and blocks ----
    const std::string& defaultAmpId() const override { return kDefaultAmpId; }
    // The block of the current chain whose id is params["id"]; null when none.
    BlockModel* getBlock(const Json::Value& params) const;
    static std::string CreateDashedUuid();
    static bool isGarageBand();

    // ---- the command socket (MivoAmpIPCServer.h) ----
    class MivoAmpIPCServer;
    // Null when the socket could not be made.
    vlm::VlmIPCPipeServer* GetIPCServer() const;
    // Sends {"notify": event, "tid": a new CreateDashedUuid(), "param": param}
    // to every socket session ("param" left out when null). Any thread.
    bool broadcastNotice(const std::string& event, const Json::Value& param = Json::Value()) const override;
    // Cleared by device commands while they run; see the device relay.
    std::atomic<bool> deviceEventsEnabled{true};
    void setDeviceEventsEnabled(bool enabled) override { deviceEventsEnabled = enabled; }

    // ---- the device relay (EditorDeviceRelay.cpp), on the device threads ----
    // A connected device gets its event handler; the page and the socket
    // hear of every state once the page exists.
    void OnT3StateChanged(DeviceContext* context);
    void OnT3isconnected(DeviceContext* context);
    // The event as a page notice; dropped while there is no page.
    void OnT3NotifyUIEvent(const std::string& eventName, const Json::Value& argument);
    // The migration's backups in the library's warehouse of the model.
    Json::Value OnBackupRemotePreset(const std::vector<Json::Value>& presets, const std::string& name,
                                     const std::string& model, const std::string& serialNumber) const;
    std::vector<Json::Value> OnLoadRemoteBackupPreset(const std::string& model, const std::string& serialNumber,
                                                      unsigned slotCount, unsigned index) const;
    bool HasRemoteBackupPreset(const std::string& model, const std::string& serialNumber, unsigned index) const;
    bool OnDeleteRemoteBackupPreset(const std::string& model, const std::string& backupId) const;
    bool OnDeletePerDeviceBackupPreset(const std::string& model, const std::string& serialNumber) const;
    // "data", "meta" and "template" of the default amp; null unless all three read.
    Json::Value GetDefaultPresetForDeviceError() const;
    // The chain's "mivo.cab2" follows the device's cabinet-simulation switch
    // (the device is not told again).
    void switchCabFxByCabSim() override;
    // How device threads reach this editor while it exists.
    std::shared_ptr<EditorDeviceLink> deviceRelayLink() const { return deviceLink; }

    // ---- component ----
    void paint(juce::Graphics& g) override;
    void resized() override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void onPageLoaded(const IWebview*, const std::string&) override {}
    // The page came back after its web process ended: the player hears why
    // the window went blank for a moment.
    void onPageRecovered(const IWebview*, const std::string& why) override;

private:
    void timerCallback() override;
    void makePage();
    std::string pageAddress() const;
    // The device relay's listeners on a block of the document.
    void listenToBlock(BlockModel& block);
    void startDeviceRelay();
    void stopDeviceRelay();

    VlmAudioProcessor& owner;
    EditorServices editorServices;
    OutsidePathPolicy outsidePaths;
    CommandRouter commandRouter;
    std::unique_ptr<BuiltInCommands> builtIns;
    IRLoaderNativeCommandHandler* irLoaderCommands = nullptr; // owned by the router
    std::unique_ptr<IWebview> ownedView;
    std::atomic<IWebview*> view{nullptr};
    std::atomic<bool> editorVisible{true};
    std::mutex automationLock;
    std::map<int, float> hiddenChanges;
    std::unique_ptr<AutomationNotifier> automation;
    std::unique_ptr<MivoAmpIPCServer> ipcServer;
    std::shared_ptr<EditorDeviceLink> deviceLink;
    std::mutex deviceEventsLock;
    std::unique_ptr<vlm::DeviceEventHandler> deviceEvents;
};
