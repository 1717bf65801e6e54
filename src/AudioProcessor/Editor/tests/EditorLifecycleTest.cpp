// The editor's life: the page made after construction, host automation to
// the page, focus reactions, settings documents, and the processor's hooks.
#include "Editor/SettingsDocuments.h"
#include "EditorFixture.h"
#include "Files/DamagedFile.h"
#include "Files/DocumentText.h"
#include "Helper/MivoAmp2Helper.h"
#include "Library/PresetList.h"
#include "NamedPipe.h"
#include "Processor/VlmAudioEditorWrapper.h"
#include "VlmModel/Amp2Model.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace editor_lifecycle_test
{
namespace fs = std::filesystem;

using EditorLife = EditorFixture;

// The page is made by a message after the constructor returned; the fixture's SetUp pumps until it
// is there.
TEST_F(EditorLife, ThePageIsMadeOnceAfterConstructionWithAProperAddress)
{
    EXPECT_EQ(page->creationCount(), 1);
    EXPECT_EQ(page->parent(), editor.get());
    EXPECT_EQ(page->delegate(), editor.get());
    EXPECT_EQ(page->size(), std::make_pair(860, 624));
    const std::string url = page->url();
    // rfind with position 0 looks only at the start, so a result of 0 means the address begins
    // with this text.
    EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
    // The expected ending has 16 characters: 6 for the folder with its slashes and 10 for the file
    // name.
    EXPECT_EQ(url.substr(url.size() - 16), "/HTML/index.html");
    // A blank in the installation path must be escaped in the address.
    EXPECT_EQ(url.find(' '), std::string::npos);
    EXPECT_TRUE(log.has("htmlPath=" + url));
    // The page's command entry is the router.
    EXPECT_EQ(page->delegate()->executeNativeCommand("Native.Is64bitCpuArch", ""), "true\n");
}

// A handler's worker reaches the editor later on the message thread; a call
// that arrives after the editor has gone is dropped, not run on a dead editor.
TEST_F(EditorLife, ALaterCallRunsWithTheEditorOnlyWhileItExists)
{
    // Fetched while the editor lives. The function can be kept and called later, even on another
    // thread.
    const ICommandEditor::LaterCall later = editor->laterOnMessageThread();
    const ICommandEditor* reached = nullptr;
    // The thread is joined before any message is pumped. This works only because the call posts
    // its work and does not wait for the message thread.
    std::thread([&] { later([&](ICommandEditor& alive) { reached = &alive; }); }).join();
    ASSERT_TRUE(pumpUntil([&] { return reached != nullptr; }));
    EXPECT_EQ(reached, static_cast<const ICommandEditor*>(editor.get()));

    bool ranAfterEnd = false;
    // Posted while the editor still exists, but not yet delivered. The editor is destroyed in
    // between, which is the case the call has to survive.
    later([&](ICommandEditor&) { ranAfterEnd = true; });
    editor.reset();
    // The queue must really have been run. Otherwise the flag would be false simply because
    // nothing was delivered.
    ASSERT_TRUE(pumpPosted());
    EXPECT_FALSE(ranAfterEnd);
}

TEST_F(EditorLife, AnAutomationChangeReachesThePageWithSixDecimals)
{
    editor->notifyDawParamsChanged(3, 0.5f);
    // The notice does not go out within the call itself, so the test waits for it.
    const auto notices = page->waitForScripts("mainPanelParamChanged", 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Native.onNativeNotify(\"audioProcessor.mainPanelParamChanged\",{\"id\":3,\"value\":0.500000})");
}

TEST_F(EditorLife, HiddenChangesCollapseToTheLastValueWhenShown)
{
    editor->setIsEditorVisible(false);
    editor->notifyDawParamsChanged(1, 0.1f);
    editor->notifyDawParamsChanged(1, 0.2f);
    editor->notifyDawParamsChanged(1, 0.3f);
    // Parameter 0 changes last but is expected first below: kept changes go out by parameter id
    // and not in the order they were made.
    editor->notifyDawParamsChanged(0, 0.9f);
    // Hidden, a change is only kept: nothing is on its way to the page.
    EXPECT_TRUE(page->waitForScripts("mainPanelParamChanged", 1, std::chrono::milliseconds(0)).empty());

    editor->setIsEditorVisible(true);
    const auto notices = page->waitForScripts("mainPanelParamChanged", 2);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_NE(notices[0].find("{\"id\":0,\"value\":0.900000}"), std::string::npos);
    // Of 0.1, 0.2 and 0.3 only the last is sent, so the page does not replay movements it missed.
    EXPECT_NE(notices[1].find("{\"id\":1,\"value\":0.300000}"), std::string::npos);
    // Pumps on for a while and then asks for a third notice. Still finding two shows that the kept
    // changes were cleared once sent.
    pumpMessages(std::chrono::milliseconds(150));
    EXPECT_EQ(page->waitForScripts("mainPanelParamChanged", 3, std::chrono::milliseconds(1)).size(), 2u);
}

TEST_F(EditorLife, OnlyTheWindowsOwnFocusCauseReachesThePage)
{
    // These are JUCE's own causes, which also occur when focus moves between components inside the
    // window. They must not close menus on the page.
    for (auto cause : {juce::Component::focusChangedByMouseClick, juce::Component::focusChangedByTabKey,
                       juce::Component::focusChangedDirectly})
    {
        editor->focusLost(cause);
        editor->focusGained(cause);
    }
    EXPECT_TRUE(page->allScripts().empty());
    editor->focusLost(VlmAudioEditor::kFocusChangedByWindowActivation);
    EXPECT_EQ(page->takeScripts(), std::vector<std::string>{"Native.onNativeNotify(\"closePresetMenu\")"});
}

TEST_F(EditorLife, AnOutsideChangeOfTheCategoryFileRefreshesThePage)
{
#ifndef MIVO_RESOURCES_DIR
    // The skip returns from the test at run time; the rest is still compiled in such a build.
    GTEST_SKIP() << "needs the factory content, generated only in the full build";
#endif
    PresetList& list = processor.getPresetManager().getPresetList();
    // Takes the present time stamp as the baseline, so the first focus finds nothing changed.
    list.setPresetTimeStamp();
    editor->focusGained(VlmAudioEditor::kFocusChangedByWindowActivation);
    EXPECT_TRUE(page->takeScripts().empty()); // unchanged: nothing to do

    const fs::path categories = fs::path(MivoAmp2HelperInstance().docGlobalPresets()) / "cate.json";
    ASSERT_TRUE(fs::exists(categories));
    // Only the time is moved, by five seconds, which is enough for file systems with coarse time
    // stamps. The content stays the same, so the time stamp alone triggers the refresh.
    fs::last_write_time(categories, fs::last_write_time(categories) + std::chrono::seconds(5));
    editor->focusGained(VlmAudioEditor::kFocusChangedByWindowActivation);
    EXPECT_TRUE(log.has("VlmAudioEditor::presets are altered"));
    EXPECT_EQ(page->takeScripts(), (std::vector<std::string>{"Native.onNativeNotify(\"sigpath.didUpdateState\")",
                                                             "Native.onNativeNotify(\"refreshCustomAmp\")"}));
    EXPECT_TRUE(list.validatePresetTimeStamp()); // the list was read again
}

TEST_F(EditorLife, UserSettingsMergeOverTheMenuAndSaveOnlyFilledValues)
{
#ifndef MIVO_RESOURCES_DIR
    GTEST_SKIP() << "needs the factory content, generated only in the full build";
#endif
    const fs::path userFile = VlmAudioEditor::settingsJsonPathInDoc();
    fs::create_directories(userFile.parent_path());
    // One empty value, one real choice and one key without a menu item. The temporary stream
    // closes at the end of the statement, so the file is complete before it is loaded.
    std::ofstream(userFile) << R"({"Settings.Latency": "", "Settings.Knob Gesture": "Circular", "Audio.Nope": 1})";
    Json::Value merged = editor->loadSettings();
    const Json::Value& items = merged["Settings"]["items"];
    ASSERT_TRUE(items.isArray());
    for (const Json::Value& item : items)
    {
        if (item["name"] == "Latency")
        {
            EXPECT_EQ(item["value"], "Normal"); // an empty user value keeps the menu's
        }
        if (item["name"] == "Knob Gesture")
        {
            EXPECT_EQ(item["value"], "Circular");
        }
    }

    // The first item is the input channel, as the check after saving shows. Emptied, it must be
    // missing from the file and not be stored as an empty text.
    merged["Settings"]["items"][0]["value"] = "";
    ASSERT_TRUE(editor->saveSettings(merged));
    const Json::Value saved = vlm::editor::readJsonFile(userFile.string());
    EXPECT_FALSE(saved.isMember("Settings.Input Channel"));
    EXPECT_EQ(saved["Settings.Knob Gesture"], "Circular");
    // The user's file never named the sample rate. It is saved all the same, because saving writes
    // the filled values of the merged menu and not only those the user had set.
    EXPECT_EQ(saved["Audio.Sample Rate"], "44100");
    // The test program shares one home, so the file would otherwise change the settings other
    // tests load.
    fs::remove(userFile);
}

TEST(SettingsDocuments, TextFormsDecideWhatCounts)
{
    Json::Value menu;
    Json::Value item;
    item["name"] = "N";
    item["value"] = "menu";
    menu["G"]["items"].append(item);
    struct Case
    {
        Json::Value user;
        Json::Value merged;
    };
    // An empty text and null count as not set and keep the menu's value. 0 and false are real
    // values, since their text forms are not empty, and they replace it with their type kept.
    const Case cases[] = {
        {"", "menu"}, {Json::Value(), "menu"}, {0, 0}, {false, false}, {"x", "x"},
    };
    for (const Case& c : cases)
    {
        Json::Value user;
        // A user's key is the group's name, a dot and the item's name.
        user["G.N"] = c.user;
        EXPECT_EQ(vlm::editor::mergeUserSettings(menu, user)["G"]["items"][0]["value"], c.merged) << c.user;
    }
    // User settings that are no object are ignored as a whole, and the menu comes back unchanged.
    EXPECT_EQ(vlm::editor::mergeUserSettings(menu, "not an object"), menu);
}

// A value its menu item does not allow is refused with the item's name and
// the reason; everything else passes.
TEST(SettingsDocuments, AValueThatDoesNotFitItsMenuItemIsRefused)
{
    Json::Value menu;
    // The rule is taken by value, so adding the name does not change the caller's object.
    auto add = [&menu](const char* name, Json::Value rule) {
        rule["name"] = name;
        menu["G"]["items"].append(rule);
    };
    Json::Value rate;
    rate["kind"] = "choice";
    rate["choices"].append("44100");
    rate["choices"].append("48000");
    add("Rate", rate);
    Json::Value buffer;
    buffer["kind"] = "number";
    buffer["min"] = 32;
    buffer["max"] = 4096;
    add("Buffer", buffer);
    Json::Value flag;
    flag["kind"] = "switch";
    add("Flag", flag);
    Json::Value about;
    about["kind"] = "action";
    about["value"] = "about";
    add("About", about);
    // An item without a kind has no rule, so it takes any value.
    add("Free", Json::Value(Json::objectValue));
    struct Case
    {
        const char* name;
        Json::Value value;
        std::string refusal;
    };
    // Both ends of a range are allowed: 4096 passes and 4097 does not. Twenty nines exceed a
    // 64-bit integer, so that text is refused as no whole number and not as out of range. An
    // action accepts only the value its menu already has.
    const Case cases[] = {
        {"Rate", "48000", ""},
        {"Rate", 44100, ""}, // compared as text
        {"Rate", "banan", "Rate: \"banan\" is not one of 44100, 48000"},
        {"Rate", "", ""}, // the menu's default
        {"Buffer", "512", ""},
        {"Buffer", 4096, ""},
        {"Buffer", "4097", "Buffer: 4097 is not from 32 to 4096"},
        {"Buffer", "-1", "Buffer: -1 is not from 32 to 4096"},
        {"Buffer", "12.5", "Buffer: \"12.5\" is not a whole number"},
        {"Buffer", "99999999999999999999", "Buffer: \"99999999999999999999\" is not a whole number"},
        {"Flag", true, ""},
        {"Flag", "yes", "Flag: \"yes\" is neither on nor off"},
        {"About", "about", ""},
        {"About", "rm", "About: it cannot be changed"},
        {"Free", "anything", ""},
        {"Unknown", "anything", ""},
    };
    for (const Case& c : cases)
    {
        Json::Value document;
        Json::Value item;
        item["name"] = c.name;
        item["value"] = c.value;
        document["G"]["items"].append(item);
        // An empty text means the document is accepted.
        EXPECT_EQ(vlm::editor::settingsRefusal(menu, document), c.refusal) << c.name << " " << c.value;
    }
    EXPECT_EQ(vlm::editor::settingsRefusal(menu, "text"), "the settings are not a document");
}

// Through the page's command: "banan" as the sample rate is refused with a
// description and the stored value stays.
TEST_F(EditorLife, SavingARefusedSettingAnswersWhyAndKeepsTheStoredOne)
{
#ifndef MIVO_RESOURCES_DIR
    GTEST_SKIP() << "needs the factory content, generated only in the full build";
#endif
    const fs::path userFile = VlmAudioEditor::settingsJsonPathInDoc();
    Json::Value document = editor->loadSettings();
    // Points into the document, so both saves below edit the same item. It stays valid as long as
    // no items are added to or removed from the list.
    Json::Value* rate = nullptr;
    for (Json::Value& item : document["Audio"]["items"])
        if (item["name"] == "Sample Rate")
            rate = &item;
    ASSERT_NE(rate, nullptr);
    (*rate)["value"] = "48000";
    Json::Value answer;
    editor->executeNativeCommand("AudioProcessorManager.SaveSettings", document, answer);
    EXPECT_EQ(answer["rc"], true);
    // The stored rate is now 48000 and no longer the menu's 44100. After the refusal, a kept value
    // can therefore be told apart from a reset one.
    ASSERT_EQ(vlm::editor::readJsonFile(userFile.string())["Audio.Sample Rate"], "48000");

    (*rate)["value"] = "banan";
    // Emptied, so that the second answer cannot contain anything left from the first.
    answer = Json::Value();
    editor->executeNativeCommand("AudioProcessorManager.SaveSettings", document, answer);
    EXPECT_EQ(answer["rc"], false);
    // Only the start is compared, because the list of rates after it comes from the menu.
    EXPECT_EQ(answer["description"].asString().rfind("Sample Rate: \"banan\" is not one of ", 0), 0u) << answer;
    EXPECT_EQ(vlm::editor::readJsonFile(userFile.string())["Audio.Sample Rate"], "48000");
    fs::remove(userFile);
}

// A settings file that cannot be read: one nested deeper than the reader
// takes, one whose first byte is a zero (a text reader stopped there and took
// it for empty), a named pipe (opening it held the message thread for ever).
// The page gets the menu's values and is told once that the settings were
// reset, the file is kept aside, and a saved setting reads back.
TEST_F(EditorLife, AnUnreadableSettingsFileIsResetOnceAndSavingWorks)
{
#ifndef MIVO_RESOURCES_DIR
    GTEST_SKIP() << "needs the factory content, generated only in the full build";
#endif
    const fs::path userFile = VlmAudioEditor::settingsJsonPathInDoc();
    fs::create_directories(userFile.parent_path());
    // JsonCpp stops at 1000 levels by default, so 1100 nested arrays are too many although the
    // text is well formed.
    const std::string nested = std::string(1100, '[') + std::string(1100, ']');
    // The zero is added as a counted string, because a literal that begins with one would be taken
    // as empty.
    const std::string zeroFirst = std::string(1, '\0') + R"({"Audio.Sample Rate": "48000"})";
    struct Case
    {
        const char* name;
        std::function<void()> make;
        std::function<void(const fs::path&)> checkCopy;
    };
    // Each case brings its own check of the copy. Equal sizes show that the whole file was kept,
    // including what follows a leading zero, and a pipe must still be a pipe, as its content
    // cannot be compared.
    const Case cases[] = {
        {"nested", [&] { std::ofstream(userFile) << nested; },
         [&](const fs::path& copy) { EXPECT_EQ(fs::file_size(copy), nested.size()); }},
        {"zero first", [&] { std::ofstream(userFile, std::ios::binary) << zeroFirst; },
         [&](const fs::path& copy) { EXPECT_EQ(fs::file_size(copy), zeroFirst.size()); }},
        {"pipe", [&] { ASSERT_TRUE(namedpipe::make(userFile)); },
         [](const fs::path& copy) { EXPECT_TRUE(fs::is_fifo(copy)); }},
    };
    // Takes the scripts off the page, so each call reports only the alerts since the last one.
    const auto alerts = [this] {
        std::vector<std::string> found;
        for (const std::string& script : page->takeScripts())
            if (script.find("ShowAlertMessage") != std::string::npos)
                found.push_back(script);
        return found;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        (void)vlm::files::takeDocumentResetNotices();
        // Made only after old reset notices were taken away, so the single alert expected below
        // belongs to this case.
        c.make();
        (void)page->takeScripts();

        std::string text;
        // Guards the call with a helper, because opening a pipe that nobody writes to would block
        // the test for ever.
        ASSERT_TRUE(namedpipe::returnsUnheld(userFile, [&] {
            text = editor->executeNativeCommand("AudioProcessorManager.GetSysSettings", "");
        }));
        Json::Value document;
        ASSERT_TRUE(parseDocumentText(text, document)) << text;
        // The second load no longer meets the unreadable file, so both must give the menu's
        // values.
        EXPECT_EQ(document, editor->loadSettings()) << "the menu's own values";
        const std::vector<std::string> scripts = alerts();
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_NE(scripts[0].find("The settings could not be read and were reset to their defaults"),
                  std::string::npos)
            << scripts[0];
        std::vector<fs::path> copies;
        for (const fs::directory_entry& entry : fs::directory_iterator(userFile.parent_path()))
            if (entry.path().extension() == ".bad")
                copies.push_back(entry.path());
        // Exactly one copy is expected, which holds only because every round removes its own
        // copies at the end.
        ASSERT_EQ(copies.size(), 1u);
        c.checkCopy(copies[0]);

        for (Json::Value& item : document["Audio"]["items"])
            if (item["name"] == "Sample Rate")
                item["value"] = "48000";
        Json::StreamWriterBuilder writer;
        // Uses the text form of the command, as the page does, so parsing the document is tested
        // along with saving it.
        const std::string saved =
            editor->executeNativeCommand("AudioProcessorManager.SaveSettings", Json::writeString(writer, document));
        EXPECT_NE(saved.find("true"), std::string::npos) << saved;
        EXPECT_EQ(vlm::editor::readJsonFile(userFile.string())["Audio.Sample Rate"], "48000");
        (void)editor->executeNativeCommand("AudioProcessorManager.GetSysSettings", "");
        // The settings were read again after the save. The file is readable now, so no second
        // alert may follow.
        EXPECT_TRUE(alerts().empty()) << "told once";
        for (const fs::path& copy : copies)
            fs::remove(copy);
        // The next case creates its file under the same path, and a named pipe cannot be made
        // where a file already exists.
        fs::remove(userFile);
    }
}

// The processor makes its one editor through the shell's factory.
struct ProcessorHooks : ::testing::Test
{
    // Declared first, so JUCE is running before the processor is built and shuts down only after
    // it is gone.
    const juce::ScopedJuceInitialiser_GUI gui;
    VlmAudioProcessor processor;
    // Borrowed pointers: the view belongs to its editor, and the editor goes to the processor. The
    // page pointer stays null until the editor asks for its view.
    RecordingWebview* page = nullptr;
    VlmAudioEditor* made = nullptr;
    int factoryCalls = 0;

    ProcessorHooks()
    {
        // Counts its calls and notes what it made, so a test can tell a reused editor from a new
        // one.
        processor.setEditorFactory([this](VlmAudioProcessor& owner) {
            ++factoryCalls;
            EditorServices services;
            services.makeWebview = [this] {
                auto view = std::make_unique<RecordingWebview>();
                page = view.get();
                return view;
            };
            auto editor = std::make_unique<VlmAudioEditor>(owner, std::move(services));
            made = editor.get();
            return editor;
        });
    }
};

TEST_F(ProcessorHooks, OneEditorShownAndHiddenByItsWrappers)
{
    std::unique_ptr<juce::AudioProcessorEditor> first(processor.createEditor());
    ASSERT_NE(made, nullptr);
    // The host gets a wrapper, and the real editor is only its child. That is why the wrapper can
    // be destroyed without the editor.
    EXPECT_EQ(made->getParentComponent(), first.get());
    EXPECT_EQ(processor.getEditor(), made);
    ASSERT_TRUE(pumpUntil([&] { return made->webview() != nullptr; }));

    // Ending the wrapper stands for the host closing its window: the editor is hidden and not
    // destroyed.
    first.reset();
    EXPECT_FALSE(made->getIsEditorVisible());
    processor.setParameter(0, 0.25f); // hidden: kept for later
    std::unique_ptr<juce::AudioProcessorEditor> second(processor.createEditor());
    // The second window shows the editor made for the first, so the factory is not asked again.
    EXPECT_EQ(factoryCalls, 1);
    EXPECT_TRUE(made->getIsEditorVisible());
    // The change made while no window was open arrives once the editor is visible again.
    EXPECT_EQ(page->waitForScripts("\"id\":0,", 1).size(), 1u);
}

TEST_F(ProcessorHooks, ARestoredStateIsAnnounced)
{
    std::unique_ptr<juce::AudioProcessorEditor> wrapper(processor.createEditor());
    // The factory sets the page pointer only when the view is made, so the test must wait before
    // using it below.
    ASSERT_TRUE(pumpUntil([&] { return made->webview() != nullptr; }));
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    // The processor gets back its own state. The notice is due for every restore, even when no
    // value differs.
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(page->waitForScripts("audioProcessor.stateInformationLoaded", 1).size(), 1u);
}
} // namespace editor_lifecycle_test

namespace editor_lifecycle_closing_test
{
using Closing = EditorFixture;

TEST_F(Closing, ADeviceAmpGivesWayToTheLastLocalAmp)
{
#ifndef MIVO_RESOURCES_DIR
    GTEST_SKIP() << "needs the factory content, generated only in the full build";
#endif
    Amp2Model& amp = *processor.GetAppModel().project()->amp2();
    struct Case
    {
        const char* localId;
        bool stillRemote;
        const char* ampAfter; // null: unchanged
    };
    // With no local amp on record the device's amp stays open. A known id is loaded again. An id
    // that no longer exists leads to the default amp, which here is the amp of the second case, so
    // both end with the same id.
    const Case cases[] = {
        {"", true, nullptr},                                      // no local amp: nothing loaded
        {"5FD68088-39A3-4A76-A422-F3EA6D8ED68A", false, "5FD68088-39A3-4A76-A422-F3EA6D8ED68A"},
        {"00000000-0000-0000-0000-00000000DEAD", false, "5FD68088-39A3-4A76-A422-F3EA6D8ED68A"}, // gone: default
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.localId);
        // The order matters: the amp opened while is_remote is false is remembered as the last
        // local one. Only then is the flag set and the device's amp opened over it.
        amp.set("is_remote", __VlmValue__<bool>(false), nullptr);
        amp.setOpenAmp({c.localId, "Local", "Clean", true});
        amp.set("is_remote", __VlmValue__<bool>(true), nullptr);
        amp.setOpenAmp({"DEVICE-AMP", "Device", "", false});
        editor->LoadLastLocalPresetIfNeed();
        EXPECT_EQ(amp.getBool("is_remote"), c.stillRemote);
        EXPECT_EQ(amp.getAmpId(), c.ampAfter != nullptr ? c.ampAfter : "DEVICE-AMP");
    }
}

TEST_F(Closing, ALocalAmpStaysWhenTheWindowCloses)
{
    Amp2Model& amp = *processor.GetAppModel().project()->amp2();
    amp.set("is_remote", __VlmValue__<bool>(false), nullptr);
    amp.setOpenAmp({"5FD68088-39A3-4A76-A422-F3EA6D8ED68A", "Default", "Clean", true});
    // Changes the current id alone and leaves the remembered local amp as it was. Were the amp
    // loaded again, the default's id would come back and show it.
    amp.set("ampId", __VlmValue__<std::string>("LOCAL-AMP"), nullptr);
    editor->LoadLastLocalPresetIfNeed();
    EXPECT_EQ(amp.getAmpId(), "LOCAL-AMP");
}

TEST_F(Closing, ReadingTheStateAnnouncesTheChainAndTheBottomBar)
{
    page->takeScripts();
    Json::Value result;
    // Feeds the model its own document, so the notices come from the reading itself and not from
    // changed values.
    editor->executeNativeCommand("AppModel.deserializeJson", processor.GetAppModel().serializeToJson(), result);
    const auto scripts = page->takeScripts();
    EXPECT_NE(std::find(scripts.begin(), scripts.end(), "Native.onNativeNotify(\"sigpath.didDeserializeJson\")"),
              scripts.end());
    // The bottom bar's notice must be the last one, after the chain was announced.
    EXPECT_EQ(scripts.back(), "Native.onNativeNotify(\"onUpdateBottomBar\")");
}
} // namespace editor_lifecycle_closing_test
