/*
 * Ties the audio processor, the web page and the desktop services together for one editor. Page
 * commands go through executeNativeCommand to the router, whose handlers are wired in the
 * constructor, and news goes back as scripts through notifyPage, which drops them while there is
 * no page. A one-shot timer makes the page after construction. The destructor takes the parts down
 * in a fixed order, event sources and workers before the web view. Settings are merged from the
 * bundle's menu and the user's file, and checked against the menu before saving.
 */
#include "Editor/VlmAudioEditor.h"

#include "AudioProcessorManager/AudioProcessorManagerNativeCommandHandler.h"
#include "ChainCommands/AmpMatchNativeCommandHandler.h"
#include "ChainCommands/CabNativeCommandHandler.h"
#include "ChainCommands/FxNativeCommandHandler.h"
#include "ChainCommands/NoiseGateNativeCommandHandler.h"
#include "ChainCommands/SigPathNativeCommandHandler.h"

#include "Facebook/FacebookNativeCommandHandler.h"
#include "FileSystem/FileSystemNativeCommandHandler.h"
#include "Remote/RemoteNativeCommandHandler.h"
#include "Standalone/StandaloneNativeCommandHandler.h"
#include "UserSettings/UserSettingsNativeCommandHandler.h"

#include "Device/VlmAudioDevice.h"
#include "Editor/AutomationNotifier.h"
#include "Editor/BuiltInCommands.h"
#include "Editor/DeviceEventHandler.h"
#include "Editor/EditorDeviceLink.h"
#include "Editor/MivoAmpIPCServer.h"
#include "Editor/SettingsDocuments.h"
#include "Files/AtomicFile.h"
#include "Files/DamagedFile.h"
#include "Helper/MivoAmp2Helper.h"
#include "IRLoader/IRLoaderNativeCommandHandler.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandGuard.h"
#include "NativeCommandHandler/PageScript.h"
#include "NativeCommandHandler/WindowNativeCommandHandler.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/AppModel.h"
#include "VlmModel/ProjectModel.h"
#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/ProjectModel.h"
#include "VlmModel/SettingsModel.h"
#include "VlmModel/SigPathModel.h"
#include "Webview/NativeHelpers.h"
#include "utility/PluginHostType.h"

namespace
{
// Looks the amp up afresh on each call; a project with an amp must be there.
Amp2Model& currentAmp(VlmAudioProcessor& processor)
{
    return *processor.GetAppModel().project()->amp2();
}
} // namespace

VlmAudioEditor::VlmAudioEditor(VlmAudioProcessor& processor, EditorServices services)
    : juce::AudioProcessorEditor(processor), owner(processor), editorServices(std::move(services)),
      outsidePaths(OutsidePathPolicy::forThisProduct())
{
    VLM_LOG(kVlmLogLog, "VlmAudioEditor constructor");
    // The page is passed as a function because the web view does not exist yet; the router asks
    // for it when needed.
    commandRouter.setContext(&owner, this, [this] { return webview(); });
    // Both callbacks below look builtIns up when they run, so no command may come in after the
    // destructor has reset it.
    builtIns = std::make_unique<BuiltInCommands>(*this);
    commandRouter.setNativeCommands([this](const std::string& command, const Json::Value& params, Json::Value& result) {
        return builtIns->runNative(command, params, result);
    });
    commandRouter.setBuiltInCommands([this](const std::string& command, const Json::Value& params, Json::Value& result) {
        return builtIns->run(command, params, result);
    });
    // The handlers, in their order; each command issue adds its own line.
    commandRouter.add("Window", std::make_unique<WindowNativeCommandHandler>());
    // The router owns the handler. The pointer is kept because the destructor needs it to join the
    // import workers.
    irLoaderCommands = commandRouter.add("IRLoader", std::make_unique<IRLoaderNativeCommandHandler>());
    irLoaderCommands->processor = &owner;
    irLoaderCommands->editor = this;
    irLoaderCommands->library = &owner.getIrFileLibMgr();
    // Chain, noise gate, blocks, cabinets and tone matching.
    auto* sigPathCommands = commandRouter.add("SigPath", std::make_unique<SigPathNativeCommandHandler>());
    sigPathCommands->sigPath = &owner.getSigPathModel();
    // The cast gives null when the gate block is of another type, and the handler then holds a
    // null noiseGate.
    commandRouter.add("NoiseGate", std::make_unique<NoiseGateNativeCommandHandler>())->noiseGate =
        dynamic_cast<NoiseGateModel*>(owner.getSigPathModel().noisegate());
    auto* fxCommands = commandRouter.add("Fx", std::make_unique<FxNativeCommandHandler>());
    fxCommands->processor = &owner;
    auto* cabCommands = commandRouter.add("Cab", std::make_unique<CabNativeCommandHandler>());
    cabCommands->processor = &owner;
    commandRouter.add("AmpMatch", std::make_unique<AmpMatchNativeCommandHandler>())->paths = &outsidePaths;
    if (auto* amps = commandRouter.add("AudioProcessorManager",
                                       std::make_unique<AudioProcessorManagerNativeCommandHandler>()))
    {
        amps->editor = this;
        amps->processor = &owner;
        amps->engine = &owner.getEngine();
    }
    // Files, audio devices, remembered folders and sign-in.
    commandRouter.add("FileSystem", std::make_unique<FileSystemNativeCommandHandler>())->editor = this;
    commandRouter.add("Standalone", std::make_unique<StandaloneNativeCommandHandler>())->editor = this;
    commandRouter.add("UserSettings", std::make_unique<UserSettingsNativeCommandHandler>());
    commandRouter.add("Facebook", std::make_unique<FacebookNativeCommandHandler>())->editor = this;
    // The connected hardware device.
    commandRouter.add("Remote", std::make_unique<RemoteNativeCommandHandler>())->editor = this;

    // This can call resized() while there is no page yet; resized() allows for that.
    setSize(kWidth, kHeight);
    // Registered under `this`, which is how offAllFrom(this) finds and removes it in the
    // destructor.
    owner.getSigPathModel().on("didDeserializeJson", this, [this](const std::string&, void*, const VlmDictionary&, void*) {
        notifyPage(vlm::page::notify("sigpath.didDeserializeJson"));
    });
    // The tick comes from the message loop, so the page is made only after the constructor has
    // returned.
    startTimer(50);
    // The application runs on without the socket when it cannot be made.
    try
    {
        // When the server's constructor throws, ipcServer stays null, which broadcastNotice allows
        // for and callers of GetIPCServer must too.
        ipcServer = std::make_unique<MivoAmpIPCServer>(this, mivoAmpIPCServerName, 2000, true);
    }
    catch (const std::exception& e)
    {
        VLM_LOG(kVlmLogError, "%s; running without the command socket", e.what());
    }
    // Device states, events and block changes; then a first look for a device.
    startDeviceRelay();
}

VlmAudioEditor::~VlmAudioEditor()
{
    // The device relay and the socket go first, so that neither brings new calls into an editor
    // that is being taken apart.
    stopDeviceRelay();
    ipcServer.reset();
    owner.getSigPathModel().offAllFrom(this);
    stopTimer();
    VLM_LOG(kVlmLogLog, "VlmAudioEditor destructor");
    // The notifier was made with a reference to the page and must go before the web view does.
    automation.reset();
    // Update workers resolve through the page: they end before it goes.
    builtIns.reset();
    // So do the impulse-response imports and re-scans.
    irLoaderCommands->joinWorkers();
    // So do the cabinet and playback workers.
    static_cast<CabNativeCommandHandler*>(commandRouter.handler("Cab"))->endWorkers();
    // These static_casts hold only while each name stands for the handler type registered in the
    // constructor; change both places together.
    static_cast<AmpMatchNativeCommandHandler*>(commandRouter.handler("AmpMatch"))->endWorkers();
    // And a waiting sign-in's listener.
    static_cast<FacebookNativeCommandHandler*>(commandRouter.handler("Facebook"))->endSession();
    // And the device workers, whose waits for the page give up.
    static_cast<RemoteNativeCommandHandler*>(commandRouter.handler("Remote"))->endWorkers();
    // The view pointer and the delegate are cleared before the web view is destroyed, so its
    // teardown finds no way back into this half-destroyed editor.
    view = nullptr;
    if (ownedView != nullptr)
        ownedView->setDelegte(nullptr);
    ownedView.reset();
}

// ---- router ----

std::string VlmAudioEditor::executeNativeCommand(const std::string& command, const std::string& paramsJson)
{
    // The command runs before the notices are taken, so a reset that this very command brought
    // about is told right after it.
    std::string answer = commandRouter.executeNativeCommand(command, paramsJson);
    // A document reset to its defaults is said once, to a page that is there to hear it.
    for (const std::string& notice : vlm::files::takeDocumentResetNotices())
        showAlertMessage(notice);
    return answer;
}

void VlmAudioEditor::executeNativeCommand(const std::string& command, const Json::Value& params, Json::Value& result)
{
    // The way in for callers with parsed parameters, the command socket among them. Reset notices
    // are not taken here and wait for the next call of the text form.
    commandRouter.executeNativeCommand(command, params, result);
}

void VlmAudioEditor::RunInMessageLoop(const std::string& command, const Json::Value& params, Json::Value& result)
{
    commandRouter.RunInMessageLoop(command, params, result);
}

// ---- page ----

void VlmAudioEditor::timerCallback()
{
    stopTimer(); // one-shot
    // A tick that finds a web view only repaints it, so starting the timer again does not make a
    // second page.
    if (ownedView != nullptr)
    {
        ownedView->repaint();
        return;
    }
    makePage();
}

std::string VlmAudioEditor::pageAddress() const
{
    // A proper file address: blanks and other characters are escaped.
    const juce::File page = juce::File(juce::String::fromUTF8(getBundlePath().c_str())).getChildFile("HTML/index.html");
    return juce::URL(page).toString(false).toStdString();
}

void VlmAudioEditor::makePage()
{
    if (!editorServices.makeWebview)
    {
        VLM_LOG(kVlmLogLog, "no web view in this program");
        return;
    }
    ownedView = editorServices.makeWebview();
    // The factory may give null; the editor then runs on without a page, and the device link is
    // not told of one.
    if (ownedView == nullptr)
        return;
    // Set before create(), so that the delegate is already there for whatever the page reports
    // while it loads.
    ownedView->setDelegte(this);
    const std::string address = pageAddress();
    VLM_LOG(kVlmLogLog, "htmlPath=%s", address.c_str());
    ownedView->create(this, address);
    ownedView->resize(getWidth(), getHeight());
    // Published only after the page has been created and sized; the device link hears of it last.
    view = ownedView.get();
    deviceLink->pageMade();
}

void VlmAudioEditor::notifyPage(const std::string& script) const
{
    if (IWebview* page = webview())
        page->evaluateScript(script);
}

// Exactly one message is sent, chosen by order: a muted output is taken as running tone matching
// and comes before a preview, and the last text covers the rest.
void VlmAudioEditor::onPageRecovered(const IWebview*, const std::string& why)
{
    VLM_LOG(kVlmLogLog, "the page is back after its web process %s", why.c_str());
    // A tone-matching run or a preview outlives the page, which takes it up
    // again and offers its Cancel or "Stop preview".
    if (owner.getEngine().getOutputMuteState())
        notifyPage(vlm::page::alertMessage("The window's page stopped unexpectedly and was opened again. Tone matching "
                                           "is still running, so the output stays muted until you cancel it; your "
                                           "changes are still there."));
    else if (owner.GetAppModel().project()->amp2()->trialKind() == AmpTrialKind::preview)
        notifyPage(vlm::page::alertMessage("The window's page stopped unexpectedly and was opened again. The preset "
                                           "preview is still playing: \"Stop preview\" gives your amp back."));
    else
        notifyPage(vlm::page::alertMessage("The window's page stopped unexpectedly and was opened again. The amp "
                                           "played on, and your changes are still there."));
}

void VlmAudioEditor::notifyBottomBarChanged() const
{
    notifyPage(vlm::page::notify("onUpdateBottomBar"));
}

void VlmAudioEditor::alertUserSourceInputError() const
{
    notifyPage(vlm::page::notify("AmpMatchingSourceSamplingError"));
}

void VlmAudioEditor::alertUserTargetInputError() const
{
    notifyPage(vlm::page::notify("AmpMatchingTargetSamplingError"));
}

void VlmAudioEditor::showAlertMessage(const std::string& text) const
{
    notifyPage(vlm::page::alertMessage(text));
}

void VlmAudioEditor::refreshPreset() const
{
    notifyPage(vlm::page::notify("sigpath.didUpdateState"));
}

void VlmAudioEditor::stateInformationLoaded()
{
    notifyPage(vlm::page::notify("audioProcessor.stateInformationLoaded"));
}

void VlmAudioEditor::audioDeviceChanged()
{
    notifyPage(vlm::page::notify("Standalone.deviceChanged", VlmAudioDevice::getDeviceState()));
}

// ---- host automation ----

void VlmAudioEditor::setIsEditorVisible(bool visible)
{
    // Must be true before the replay below, or notifyDawParamsChanged would put the changes back
    // into hiddenChanges.
    editorVisible = visible;
    if (!visible)
        return;
    std::map<int, float> shown;
    {
        std::lock_guard<std::mutex> scope(automationLock);
        // Swapped out under the lock and replayed after it is released: notifyDawParamsChanged
        // takes the same std::mutex, which cannot be locked twice by one thread.
        shown.swap(hiddenChanges);
    }
    for (const auto& [index, value] : shown)
        notifyDawParamsChanged(index, value);
}

void VlmAudioEditor::notifyDawParamsChanged(int index, float value)
{
    std::lock_guard<std::mutex> scope(automationLock);
    if (!editorVisible)
    {
        // One value is kept per index: 0.2 and then 0.7 for index 3 while hidden are replayed as a
        // single 0.7.
        hiddenChanges[index] = value;
        return;
    }
    IWebview* page = webview();
    // With the editor visible but no page made, the change is dropped and not kept for later.
    if (page == nullptr)
        return;
    // Made at the first change that finds a page, since the notifier needs one to refer to.
    if (automation == nullptr)
        automation = std::make_unique<AutomationNotifier>(*page);
    automation->insert(index, value);
}

// ---- focus ----

void VlmAudioEditor::focusGained(FocusChangeType cause)
{
    // Focus also moves between components inside the window; only the window's activation is a
    // reason to look at the preset files again.
    if (cause != kFocusChangedByWindowActivation)
        return;
    PresetList& list = owner.getPresetManager().getPresetList();
    // Unchanged time stamps end it here, which spares the re-reading and the page's refresh at
    // each activation.
    if (list.validatePresetTimeStamp())
        return;
    VLM_LOG(kVlmLogLog, "VlmAudioEditor::presets are altered");
    vlm::commands::runGuarded("focusGained", nullptr, [&] {
        list.init();
        // The open amp stays open with its changes; one the library no longer
        // lists is kept with "Save as".
        owner.getPresetManager().recheckOpenAmp();
    });
    // Told after the list has been read again, so that what the page then asks for is the new
    // state.
    refreshPreset();
    notifyPage(vlm::page::notify("refreshCustomAmp"));
}

void VlmAudioEditor::focusLost(FocusChangeType cause)
{
    if (cause != kFocusChangedByWindowActivation)
        return;
    VLM_LOG(kVlmLogLog, "VlmAudioEditor::focusLost");
    notifyPage(vlm::page::notify("closePresetMenu"));
}

// ---- amps ----

void VlmAudioEditor::LoadLastLocalPresetIfNeed()
{
    // The last library amp that was open, followed through moves.
    const std::string libraryAmp = currentAmp(owner).lastLibraryAmp().id;
    // Acts only when the open amp is marked as remote and a library amp is remembered; otherwise
    // the open amp stays.
    if (libraryAmp.empty() || !currentAmp(owner).getBool("is_remote"))
        return;
    PresetManager& library = owner.getPresetManager();
    bool loaded = false;
    try
    {
        // A null answer and a caught exception both leave `loaded` false, which leads to the
        // default amp below.
        loaded = library.loadAmpWithId(libraryAmp) != nullptr;
        if (!loaded)
            VLM_LOG(kVlmLogError, "the last local amp %s could not be loaded", libraryAmp.c_str());
    }
    catch (const Amp2ModelExceptionType&)
    {
        VLM_LOG(kVlmLogError, "catch error");
    }
    catch (const std::exception& error)
    {
        VLM_LOG(kVlmLogError, "LoadLastLocalPresetIfNeed failed, what = %s", error.what());
    }
    // The saved state must not refer to the device amp: the bundle's default.
    if (!loaded)
        vlm::commands::runGuarded("LoadLastLocalPresetIfNeed", nullptr,
                                  [&] { library.loadBundleAmpWithId(kDefaultAmpId); });
}

BlockModel* VlmAudioEditor::getBlock(const Json::Value& params) const
{
    // The object test comes first because jsoncpp does not allow a lookup by name in an array or a
    // text.
    if (!params.isObject() || !params["id"].isString())
        return nullptr;
    return owner.getSigPathModel().block(params["id"].asString());
}

std::string VlmAudioEditor::CreateDashedUuid()
{
    return juce::Uuid().toDashedString().toLowerCase().toStdString();
}

vlm::VlmIPCPipeServer* VlmAudioEditor::GetIPCServer() const
{
    return ipcServer.get();
}

bool VlmAudioEditor::broadcastNotice(const std::string& event, const Json::Value& param) const
{
    // Without a socket there is nobody to tell, which counts as success; false can only come from
    // Broadcast itself.
    if (ipcServer == nullptr)
        return true;
    Json::Value notice(Json::objectValue);
    notice["notify"] = event;
    // Each notice gets a fresh id, so two notices of the same event can be told apart.
    notice["tid"] = CreateDashedUuid();
    if (!param.isNull())
        notice["param"] = param;
    return ipcServer->Broadcast(juce::String::fromUTF8(notice.toStyledString().c_str()));
}

bool VlmAudioEditor::isGarageBand()
{
    // Only the last part of the host's path counts, in any case: a path ending in "/garageband"
    // matches, one ending in "/GarageBand Helper" does not.
    return juce::File(juce::String::fromUTF8(PluginHostType::getHostPath().c_str()))
        .getFileName()
        .equalsIgnoreCase("GarageBand");
}

// ---- settings ----

std::string VlmAudioEditor::settingsJsonPathInBundle()
{
    return ProductHelper::pathConcat(getBundlePath(), "HTML/Config/settingsMenu.json");
}

std::string VlmAudioEditor::settingsJsonPathInDoc()
{
    return ProductHelper::pathConcat(MivoAmp2HelperInstance().docPath(), "settings.json");
}

Json::Value VlmAudioEditor::loadSettings()
{
    const Json::Value menu = vlm::editor::readJsonFile(settingsJsonPathInBundle());
    // The settings model receives the menu's own values; the user's values are only in the
    // returned document.
    owner.GetAppModel().project()->settings()->deserializeJson(menu);
    return vlm::editor::mergeUserSettings(menu, vlm::editor::readUserSettingsFile(settingsJsonPathInDoc()));
}

Json::Value VlmAudioEditor::userSettings() const
{
    return vlm::editor::readUserSettingsFile(settingsJsonPathInDoc());
}

bool VlmAudioEditor::saveSettings(const Json::Value& document, std::string* refusal)
{
    // A value the menu does not allow is refused whole: the stored file stays.
    const std::string refused =
        vlm::editor::settingsRefusal(vlm::editor::readJsonFile(settingsJsonPathInBundle()), document);
    if (!refused.empty())
    {
        VLM_LOG(kVlmLogError, "settings refused: %s", refused.c_str());
        if (refusal != nullptr)
            *refusal = refused;
        return false;
    }
    std::string error;
    const std::string path = settingsJsonPathInDoc();
    // The folder may not exist before the first save. The result is not looked at, as a missing
    // folder shows up as a failed write below.
    juce::File(juce::String::fromUTF8(path.c_str())).getParentDirectory().createDirectory();
    // Only the flat user values are written, never the menu's structure, which is read from the
    // bundle each time.
    if (vlm::files::writeJsonFileAtomically(vlm::editor::userSettingsOf(document), path, &error))
        return true;
    VLM_LOG(kVlmLogError, "saving the settings failed: %s", error.c_str());
    if (refusal != nullptr)
        *refusal = "the settings could not be written: " + error;
    return false;
}

// ---- the desktop, for the handlers ----

bool VlmAudioEditor::startProcess(const juce::StringArray& arguments) const
{
    // The test comes first because calling an empty std::function throws std::bad_function_call;
    // without the service the answer is false.
    return editorServices.startProcess && editorServices.startProcess(arguments);
}

void VlmAudioEditor::copyToClipboard(const std::string& text) const
{
    if (editorServices.copyToClipboard)
        editorServices.copyToClipboard(text);
}

// ---- component ----

void VlmAudioEditor::paint(juce::Graphics& g)
{
    // Paints the whole area, so it has a defined content while no web view covers it.
    g.fillAll();
}

void VlmAudioEditor::resized()
{
    // A size set before the page exists is not lost: makePage applies the current width and height
    // itself.
    if (IWebview* page = webview())
        page->resize(getWidth(), getHeight());
}
