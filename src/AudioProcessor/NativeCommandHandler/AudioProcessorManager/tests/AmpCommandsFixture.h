#pragma once

#include "AmpDocumentJson.h"
#include "Editor/VlmAudioEditor.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "Helper/MivoAmp2Helper.h"
#include "LogLines.h"
#include "MessagePump.h"
#include "Processor/VlmAudioProcessor.h"
#include "RecordingDeviceContext.h"
#include "RecordingWebview.h"
#include "TestFiles.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/AppModel.h"
#include "VlmModel/ProjectModel.h"
#include "VlmModel/SigPathModel.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// The temporary home of the whole test program (AmpCommandsTestHome.cpp);
// its bundle folder is empty until a test writes into it.
const std::filesystem::path& ampCommandsTestHome();

// A processor with its editor on a recording page, an amp library of two
// categories ("Clean" in folder "Clean", "custom" in folder "Custom") and no
// device; `connectDevice` installs a recording one.
struct AmpCommandsFixture : ::testing::Test
{
    static constexpr const char* kAmpA = "AAAAAAAA-1111-2222-3333-444444444444";
    static constexpr const char* kAmpB = "BBBBBBBB-1111-2222-3333-444444444444";

    void SetUp() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(documents(), ignored);
        std::filesystem::remove_all(bundle(), ignored);
        std::filesystem::create_directories(bundle());
        writeCategories();
        library().getPresetList().init();
        editor = std::make_unique<VlmAudioEditor>(processor, services());
        ASSERT_TRUE(pumpUntil([&] { return editor->webview() != nullptr; }));
        page = static_cast<RecordingWebview*>(editor->webview());
    }
    void TearDown() override
    {
        VlmDeviceManager::SetDeviceContext(nullptr);
        editor.reset();
    }

    static EditorServices services()
    {
        EditorServices made;
        made.makeWebview = [] { return std::make_unique<RecordingWebview>(); };
        made.showMessage = [](const std::string&) {};
        made.startProcess = [](const juce::StringArray&) { return true; };
        return made;
    }

    Json::Value call(const std::string& command, const Json::Value& params = Json::Value())
    {
        Json::Value result;
        editor->executeNativeCommand("AudioProcessorManager." + command, params, result);
        return result;
    }
    // "ChangeBlockFxWithId": the block `from` swapped for a new `to`; its index, or -1.
    Json::Value exchange(const std::string& from, const std::string& to)
    {
        Json::Value params(Json::objectValue);
        params["fromId"] = from;
        params["toId"] = to;
        return call("ChangeBlockFxWithId", params);
    }
    // {"id": id}, the parameters of most amp commands.
    static Json::Value idParams(const std::string& id)
    {
        Json::Value params(Json::objectValue);
        params["id"] = id;
        return params;
    }

    // The value a "Native.resolve" script hands the page's promise `promiseId`
    // (null when the script settles another promise).
    static Json::Value resolvedValue(const std::string& script, const std::string& promiseId)
    {
        const std::string prefix = "Native.resolve(\"" + promiseId + "\",";
        Json::Value value;
        if (script.rfind(prefix, 0) != 0)
            return value;
        const std::string text = script.substr(prefix.size(), script.rfind(')') - prefix.size());
        Json::Reader().parse(text, value);
        return value;
    }
    // "ImportPackFile" as the page makes it: started, then the outcome its
    // promise gets once the import beside the message thread is over.
    Json::Value importPack(const std::filesystem::path& pack)
    {
        static int promises = 0;
        const std::string promiseId = "pack" + std::to_string(++promises);
        Json::Value params(Json::objectValue);
        params["filePath"] = pack.string();
        params["promiseId"] = promiseId;
        const Json::Value started = call("ImportPackFile", params);
        if (started["rc"] != true)
            return started;
        const std::vector<std::string> resolved = page->waitForScripts("Native.resolve(\"" + promiseId + "\"", 1);
        return resolved.empty() ? Json::Value("the import never ended") : resolvedValue(resolved[0], promiseId);
    }

    // ---- the device ----
    std::shared_ptr<RecordingDeviceContext> connectDevice()
    {
        auto device = std::make_shared<RecordingDeviceContext>();
        VlmDeviceManager::SetDeviceContext(device);
        return device;
    }

    // ---- folders and files ----
    static std::filesystem::path documents() { return MivoAmp2HelperInstance().docPath(); }
    static std::filesystem::path ampLibrary() { return MivoAmp2HelperInstance().docGlobalPresets(); }
    static std::filesystem::path bundle() { return ampCommandsTestHome() / "bundle"; }

    static void write(const std::filesystem::path& path, const std::string& text) { testfiles::write(path, text); }
    static std::string read(const std::filesystem::path& path) { return testfiles::contentOf(path); }

    static void writeCategories()
    {
        write(ampLibrary() / "cate.json", R"([
            {"category": "Clean", "category_path": "Clean", "amps": []},
            {"category": "custom", "category_path": "Custom", "amps": []}])");
    }

    static Json::Value block(const std::string& id, bool active, const std::vector<std::pair<int, double>>& params)
    {
        return testamps::block(id, active, params);
    }

    static Json::Value chainOf(const std::vector<Json::Value>& blocks)
    {
        Json::Value data(Json::objectValue);
        data["sigPath"]["blocks"]["items"] = Json::Value(Json::arrayValue);
        for (const Json::Value& item : blocks)
            data["sigPath"]["blocks"]["items"].append(item);
        return data;
    }

    static std::string metaText(const std::string& id, const std::string& name, const std::string& version = "2.0")
    {
        return "{\"id\": \"" + id + "\", \"displayName\": \"" + name + "\", \"version\": \"" + version + "\"}";
    }

    static std::string templateText()
    {
        return R"({"templateId": "t1", "iconImage": "", "elements": {"items": [
            {"type": "knob", "paramID": "1", "indexID": "0", "res": "a", "position": "0"},
            {"type": "knob", "paramID": "2", "indexID": "1", "res": "b", "position": "1"}]}})";
    }

    // Writes an amp pack folder and lists the amp in the category.
    void addAmp(const std::string& category, const std::string& folder, const std::string& id,
                const std::string& name, const std::string& dataText)
    {
        const std::filesystem::path pack = ampLibrary() / folder / id;
        write(pack / "data.json", dataText);
        write(pack / "meta.json", metaText(id, name));
        write(pack / "template.json", templateText());
        write(pack / "icon.png", "icon");
        library().insertCategoryPath(id, folder);
        library().insertAmpToPresetList(id, category);
    }
    void addAmp(const std::string& category, const std::string& folder, const std::string& id,
                const std::string& name, const Json::Value& data = chainOf({}))
    {
        addAmp(category, folder, id, name, data.toStyledString());
    }

    PresetManager& library() { return processor.getPresetManager(); }
    AppModel& app() { return processor.GetAppModel(); }
    Amp2Model& amp() { return *app().project()->amp2(); }
    SigPathModel& chain() { return *amp().sigPath(); }

    const juce::ScopedJuceInitialiser_GUI gui;
    // The processor reads the library as it is made: an empty one, not the
    // library an earlier test left, whose amps its list would keep knowing.
    struct EmptyLibrary
    {
        EmptyLibrary()
        {
            std::error_code ignored;
            std::filesystem::remove_all(documents(), ignored);
            std::filesystem::remove_all(bundle(), ignored);
        }
    } emptyLibrary;
    VlmAudioProcessor processor;
    // After the processor, which installs its own log writer.
    LogLines log;
    std::unique_ptr<VlmAudioEditor> editor;
    RecordingWebview* page = nullptr;
};
