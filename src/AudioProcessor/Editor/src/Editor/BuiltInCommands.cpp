/*
 * Answers commands by looking their text up in two tables of lambdas, filled once at construction.
 * runNative searches one table and run the other; a miss returns false with the result untouched,
 * so the caller can look elsewhere. The handlers reach the processor, the web view and the desktop
 * services through the editor given to the constructor. The two meter queries depend on each other
 * when a device is ready: the input query fetches the readings and stores them in the device
 * context, and the output query only reads what is stored there.
 */
#include "Editor/BuiltInCommands.h"

#include "Device/ShellGlobals.h"
#include "DeviceContext.h"
#include "Editor/OpenTarget.h"
#include "Editor/VlmAudioEditor.h"
#include "Engine/ILevelControl.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "Files/DocumentText.h"
#include "Files/WholeFile.h"
#include "Helper/MivoAmp2Helper.h"
#include "Lib/DspLibInfo.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandGuard.h"
#include "NativeCommandHandler/PageScript.h"
#include "Processor/VlmAudioProcessor.h"
#include "SettingsRequests.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/BrowsePathModel.h"
#include "Webview/NativeHelpers.h"
#include "kelpio/urls/ServerUrls.h"
#include "utility/BundleInfo.h"
#include "utility/Decibels.h"
#include "utility/PluginHostType.h"
#include "utility/VlmBuildInfo.h"

#include <juce_core/juce_core.h>

namespace
{
// The device meters are offset by 12 dB from the engine's.
constexpr float kDeviceMeterOffsetDb = 12.0f;
// Given to the meter request, which inputMaxVolume performs on the command's own thread, so that
// thread waits while it runs.
constexpr int kDeviceMeterTimeoutMs = 300;

// Nothing is converted: the number 5 gives an empty text, not "5".
std::string textOf(const Json::Value& value)
{
    return value.isString() ? value.asString() : std::string();
}

// The object test comes first because looking up a name in a JSON array, number or string is an
// error in jsoncpp.
std::string memberText(const Json::Value& params, const char* name)
{
    return params.isObject() ? textOf(params[name]) : std::string();
}

std::string utf8(const wchar_t* text)
{
    return juce::String(text).toStdString();
}

// Hosts that handle the page's keys themselves (Logic, Pro Tools, Reaper,
// Studio One 3, Studio One).
bool hostHandlesKeys()
{
    const int host = PluginHostType::getHostType();
    return host == 6 || host == 9 || host == 11 || host == 30 || host == 31 || VlmAudioEditor::isGarageBand();
}

// Null sends the meter queries to the engine instead. The shared pointer that was tested is the
// one returned, so the context stays alive while the caller uses it.
std::shared_ptr<DeviceContext> readyDevice()
{
    std::shared_ptr<DeviceContext> context = VlmDeviceManager::GetDeviceContext();
    return VlmDeviceManager::IsDeviceConnecting(context) ? context : nullptr;
}
} // namespace

BuiltInCommands::BuiltInCommands(VlmAudioEditor& owner)
    : editor(owner), productFolders(OutsidePathPolicy::forThisProduct())
{
    const EditorServices& services = editor.services();
    // Without a fetcher the service stays null and the update commands answer "rc" false. The
    // lambda asks the editor for its web view at each use, so no pointer to a view is kept here.
    if (services.updateFetcher != nullptr)
        updates = std::make_unique<vlm::update::UpdateService>(services.updateFetcher, services.updateSource,
                                                               services.downloadFolder,
                                                               [this] { return editor.webview(); });
    addNativeCommands();
    addBuiltIns();
}

BuiltInCommands::~BuiltInCommands() = default;

// True means only that the name was found. A handler that ignored bad parameters or wrote no
// result still counts, and the caller must not try the command elsewhere.
bool BuiltInCommands::runFrom(const std::map<std::string, Command>& table, const std::string& command,
                              const Json::Value& params, Json::Value& result)
{
    const auto found = table.find(command);
    if (found == table.end())
        return false;
    found->second(params, result);
    return true;
}

bool BuiltInCommands::runNative(const std::string& command, const Json::Value& params, Json::Value& result)
{
    return runFrom(nativeCommands, command, params, result);
}

bool BuiltInCommands::run(const std::string& command, const Json::Value& params, Json::Value& result)
{
    return runFrom(builtIns, command, params, result);
}

void BuiltInCommands::addNativeCommands()
{
    nativeCommands = {
        {"Native.Alert",
         [this](const Json::Value& params, Json::Value&) {
             if (editor.services().showMessage)
                 editor.services().showMessage(memberText(params, "message"));
         }},
        {"Native.Open", [this](const Json::Value& params, Json::Value&) { open(params); }},
        {"Native.Is64bitCpuArch", [](const Json::Value&, Json::Value& result) { result = is64BitsArch(); }},
        {"Native.IsRetinaDisplay",
         [](const Json::Value&, Json::Value& result) {
             // The answer comes from a flag file in the application data folder. False is set
             // first and stands when the file is missing, does not parse, is no object or holds
             // something other than a boolean under that name.
             const MivoAmp2Helper helper = MivoAmp2HelperInstance();
             const std::string flagFile =
                 ProductHelper::pathConcat(helper.appDataPath(), MivoAmp2Helper::RETINA_CHECK_FILE_NAME);
             result = false;
             std::string text;
             if (vlm::files::readWholeFile(flagFile, text))
             {
                 Json::Value flag;
                 if (parseDocumentText(text, flag) && flag.isObject() && flag["IsRetinaDisplay"].isBool())
                     result = flag["IsRetinaDisplay"].asBool();
             }
             VLM_LOG(kVlmLogLog, "IsRetinaDisplay: %s", result.toStyledString().c_str());
         }},
    };
}

// The parameter is the text itself, not an object with a member. openTargetFor decides, with the
// product's folders, what may be opened, and an empty target means refusal. What is started gets
// that target, never the raw text, as an argument of its own, so no shell splits or expands it.
void BuiltInCommands::open(const Json::Value& params)
{
    const std::string text = textOf(params);
    const std::string target = vlm::editor::openTargetFor(text, productFolders);
    if (target.empty())
    {
        VLM_LOG(kVlmLogError, "Native.Open refused: %s", text.c_str());
        return;
    }
    if (!editor.services().startProcess || !editor.services().startProcess(juce::StringArray{"xdg-open", target}))
        VLM_LOG(kVlmLogError, "Native.Open could not start xdg-open for %s", target.c_str());
}

void BuiltInCommands::addBuiltIns()
{
    // Read once and copied into the handlers, so the editor must have its processor before this
    // object is built, and that processor must last as long as the table does.
    VlmAudioProcessor* processor = editor.getProcessor();
    builtIns = {
        {"DSP.getInfo",
         [](const Json::Value&, Json::Value& result) {
             DSPLib::DspLibInfo info;
             DSPLib::GetDspLibInfo(info);
             result["date"] = utf8(info.date);
             result["time"] = utf8(info.time);
             result["revision"] = utf8(info.revision);
             result["run_mode"] = g_config_mode ? "standalone-config" : "standalone";
         }},
        {"AppModel.serializeToJson",
         [processor](const Json::Value&, Json::Value& result) { result = processor->GetAppModel().serializeToJson(); }},
        {"AppModel.deserializeJson",
         [this, processor](const Json::Value& params, Json::Value&) {
             // The document is replaced first, so that the bottom bar is told about the new state.
             processor->GetAppModel().deserializeJson(params);
             editor.notifyBottomBarChanged();
         }},
        {"Application.docPath",
         [](const Json::Value&, Json::Value& result) { result = MivoAmp2HelperInstance().docPath(); }},
        {"Console.Log",
         [](const Json::Value& params, Json::Value&) {
             // A missing type counts as an ordinary log line, as do parameters that are no object,
             // which log an empty message. A type that is present but no string, such as 3,
             // becomes an empty text in textOf and ends in the wrong-type branch, where it is
             // printed as JSON.
             const Json::Value type = params.isObject() ? params["type"] : Json::Value();
             const std::string message = memberText(params, "message");
             // The page's text is an argument, never the format.
             if (type.isNull() || textOf(type) == "JS_VLM_LOG")
                 VLM_LOG(kVlmLogJs, "%s", message.c_str());
             else if (textOf(type) == "JS_VLM_ERR")
                 VLM_LOG(kVlmLogJsError, "%s", message.c_str());
             else
                 VLM_LOG(kVlmLogJsError, "Console.Log, wrong type: %s, message: %s",
                         vlm::page::encode(type).c_str(), message.c_str());
         }},
        {"InputStage.GetMaxVolumeValue",
         [this](const Json::Value& params, Json::Value& result) { inputMaxVolume(params, result); }},
        {"OutputStage.GetMaxVolumeValue", [this](const Json::Value&, Json::Value& result) { outputMaxVolume(result); }},
        {"InputStage.GetLevel",
         [processor](const Json::Value&, Json::Value& result) { result = processor->getEngine().input()->level(); }},
        {"OutputStage.GetLevel",
         [processor](const Json::Value&, Json::Value& result) { result = processor->getEngine().output()->level(); }},
        {"InputStage.SetLevel",
         [processor](const Json::Value& params, Json::Value&) {
             // Anything but a number leaves the level as it was, and the caller is not told.
             if (params.isNumeric())
                 processor->getEngine().input()->setLevel(params.asFloat());
         }},
        {"OutputStage.SetLevel",
         [processor](const Json::Value& params, Json::Value&) {
             if (params.isNumeric())
                 processor->getEngine().output()->setLevel(params.asFloat());
         }},
        {"Update.CheckResourceVersion",
         [](const Json::Value&, Json::Value& result) {
             // Set before the checks, so both early returns answer false. True needs the resource
             // file to contain the identifier built into the program, at any position in its text.
             result["rc"] = false;
             std::string text;
             if (!vlm::files::readWholeFile(ProductHelper::pathConcat(ProductHelper::bundlePath(), "HTML/res.id"), text))
             {
                 VLM_LOG(kVlmLogError, "check resource version failed, Resources version file missing!");
                 return;
             }
             const std::string id = VlmBuildInfo::htmlResId();
             // The empty case needs its own test: searching for an empty text succeeds at position
             // 0, so a build without an identifier would match whatever the file holds.
             if (id.empty() || text.find(id) == std::string::npos)
             {
                 VLM_LOG(kVlmLogError, "[ERROR] the resources version mismatch!");
                 return;
             }
             result["rc"] = true;
         }},
        {"Event.forwardJSKeycode",
         [this](const Json::Value& params, Json::Value&) {
             // When the host deals with the keys itself, or no forwarding service is set, the
             // command is dropped here and still counts as handled.
             if (hostHandlesKeys() || !editor.services().forwardKeycode)
                 return;
             if (params.isObject() && params["keycode"].isInt())
                 editor.services().forwardKeycode(params["keycode"].asInt());
         }},
        {"Event.copyToClipboard",
         [this](const Json::Value& params, Json::Value&) {
             if (editor.services().copyToClipboard)
                 editor.services().copyToClipboard(memberText(params, "text"));
         }},
        {"Event.textFromClipboard",
         [this](const Json::Value&, Json::Value& result) {
             // The result is a string even without a clipboard service.
             result = editor.services().textFromClipboard ? editor.services().textFromClipboard() : std::string();
         }},
        {"Event.showAlertMessage",
         [this](const Json::Value& params, Json::Value&) { editor.showAlertMessage(textOf(params)); }},
        {"ResetToFactoryDefault", [this](const Json::Value&, Json::Value&) { factoryReset(); }},
        {"Payment.getServerUrls",
         [](const Json::Value&, Json::Value& result) {
             // The parameters are ignored: the page gets the production set whatever it asks for.
             result["api"] = vlm::ServerUrls::apiBase(vlm::kPaymentModeProduction);
             result["store"] = vlm::ServerUrls::storeWeb(vlm::kPaymentModeProduction);
             result["kelpio"] = vlm::ServerUrls::kelpio(vlm::kPaymentModeProduction);
             result["userCenter"] = vlm::ServerUrls::userCenter(vlm::kPaymentModeProduction);
         }},
    };
    // Added after the assignment above, which would have discarded earlier entries. The three
    // commands share one body, and the name is copied into each handler because UpdateService
    // tells them apart by it.
    for (const char* command : {"Update.Check", "Update.Download", "Update.getProgress"})
        builtIns.emplace(command, [this, name = std::string(command)](const Json::Value& params, Json::Value& result) {
            if (updates != nullptr)
                updates->run(name, params, result);
            else
                result["rc"] = false;
        });
}

// With a device, one exchange brings the input, output and transformer values, and all three are
// stored in its context. The output query makes no exchange of its own, so its device reading is
// only as fresh as the last successful call here. Without a device the level comes from the
// engine, with no offset taken off.
void BuiltInCommands::inputMaxVolume(const Json::Value& params, Json::Value& result)
{
    if (std::shared_ptr<DeviceContext> device = readyDevice())
    {
        GetRealtimeInfoSession meters;
        meters.SetTimeout(kDeviceMeterTimeoutMs);
        // A failed exchange keeps the stored readings and leaves the result as the caller passed
        // it, rather than reporting a false level.
        if (!device->Perform(meters))
            return;
        device->SetInputVolume(meters.GetInputVolume());
        device->SetOutputVolume(meters.GetOutputVolume());
        device->SetTransformer(meters.GetTransformerValue());
        // A reading that toDb turns into -6 is answered as -18.
        result = toDb(meters.GetInputVolume()) - kDeviceMeterOffsetDb;
        return;
    }
    const float level = toDb(editor.getProcessor()->getEngine().input()->maxVolumeValue());
    // The notice to the page is extra: the level is returned whether or not the threshold was
    // crossed. The meter is a member, so it lasts from one query to the next.
    if (meter.crossesThreshold(params, level))
        editor.notifyPage(vlm::page::notify("InputStage.overThreshold"));
    result = level;
}

// The 12 dB come off in every branch, unlike in the engine case of the input query: a reading of 0
// dB is answered as -12 from the device and from the engine alike.
void BuiltInCommands::outputMaxVolume(Json::Value& result)
{
    vlm::mivo::IAudioProcessorManager& engine = editor.getProcessor()->getEngine();
    if (std::shared_ptr<DeviceContext> device = readyDevice())
        result = toDb(device->GetOutputVolume()) - kDeviceMeterOffsetDb;
    else if (engine.getOutputMuteState())
        result = toDb(0.0f) - kDeviceMeterOffsetDb; // the level stage measures before the mute: what plays is silence
    else
        result = toDb(engine.output()->maxVolumeValue()) - kDeviceMeterOffsetDb;
}

// The order matters: the factory files are copied before the preset list is read again from disk,
// the amp is loaded after that, and the page reloads last so that it starts from the reset state.
// The lambdas hold references to locals, which is sound because they run before this function
// returns.
void BuiltInCommands::factoryReset()
{
    VlmAudioProcessor& processor = *editor.getProcessor();
    const std::string defaultAmp = VlmAudioEditor::kDefaultAmpId;
    // Each step runs whatever an earlier one did.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"copy the factory content", [] { MivoAmp2HelperInstance().setupBundleToDoc(true); }},
        {"reset the category list",
         [&] {
             PresetList& list = processor.getPresetManager().getPresetList();
             list.factoryReset();
             list.reloadFromFileSystem();
         }},
        {"load the default amp", [&] { processor.getPresetManager().loadAmpWithId(defaultAmp); }},
        {"point the browse path at it",
         [&] {
             // An empty browse path has no first item, and the step then does nothing.
             if (BrowseItemModel* first = processor.GetAppModel().browsePath()->item(0))
                 first->set("ampId", __VlmValue__<std::string>(defaultAmp), nullptr);
         }},
        {"delete the quick snapshots",
         [] {
             // Decoded as UTF-8 because the document path may hold characters outside ASCII, which
             // JUCE's plain char constructor does not expect. The folder goes with everything in
             // it.
             juce::File(juce::String::fromUTF8(MivoAmp2HelperInstance().docPath().c_str()))
                 .getChildFile("snap")
                 .deleteRecursively();
         }},
        {"reload the page",
         [&] {
             if (IWebview* page = editor.webview())
                 page->reload();
         }},
    };
    // Each step has its own guard, labelled with its name, for example "ResetToFactoryDefault:
    // load the default amp".
    for (const auto& [name, step] : steps)
        vlm::commands::runGuarded(std::string("ResetToFactoryDefault: ") + name, nullptr, step);
}
